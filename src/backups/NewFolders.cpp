/*
 * Works out which missing folders a new file needs and which permissions they get, without
 * creating any. PlanFolders walks the path from the top and appends to a plan that successive
 * calls can share, so a folder two files need is listed once. NewFolderMode gives each entry its
 * mode from its parent's.
 */
#include "backups/NewFolders.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "interpreter/Numbers.h"
#include "interpreter/ScriptError.h"

std::uint32_t ProcessUmask() {
  // Read, not set and put back with umask(2): that would let another thread create a file with
  // no umask in between.
  constexpr std::uint32_t kUsual = 022;
  std::FILE* status = std::fopen("/proc/self/status", "re");
  if (status == nullptr) return kUsual;
  std::uint32_t mask = kUsual;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    const std::string_view text(line);
    if (text.rfind("Umask:", 0) != 0) continue;
    // "Umask:\t0022\n"
    const std::size_t start = text.find_first_not_of(" \t", 6);
    const std::size_t end = text.find_first_of(" \t\n", start);
    if (start != std::string_view::npos) {
      // Octal digits: "0022" gives 022, and digits that do not parse leave the usual mask.
      mask = ParseDigits<std::uint32_t>(text.substr(start, end - start), 8).value_or(kUsual) & 0777;
    }
    break;
  }
  std::fclose(status);
  return mask;
}

std::uint32_t NewFolderMode(std::uint32_t parentMode, std::uint32_t umask) {
  // A parent of 02775 under umask 022 gives 0755, then 02755 with the set-group-id bit.
  return (parentMode & 0777 & ~umask) | 0700 | (parentMode & 02000);
}

FileStamp PlanFolders(FolderOps& fs, OpenFolders& project, const std::string& folder,
                      std::uint32_t umask, std::vector<FolderToMake>& plan,
                      std::string& existing) {
  existing.clear();
  FileStamp nearest = fs.StampAt(project.Get(""), ".").value_or(FileStamp{});
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t made = kNone;  // the deepest planned folder on the way so far
  std::size_t start = 0;
  while (start < folder.size()) {
    std::size_t end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    const std::string relative = folder.substr(0, end);
    const std::string parent = start == 0 ? "" : folder.substr(0, start - 1);
    const std::string name = folder.substr(start, end - start);
    start = end + 1;
    std::size_t planned = kNone;
    for (std::size_t i = 0; i < plan.size(); ++i) {
      if (plan[i].relative == relative) planned = i;
    }
    // Below a planned folder nothing can exist yet, so nothing there is opened.
    if (planned == kNone && made == kNone) {
      try {
        nearest = fs.StampAt(project.Get(relative), ".").value_or(FileStamp{});
        existing = relative;
        continue;
      } catch (const PlatformError& failure) {
        if (failure.code() != ENOENT) throw;
      }
    }
    if (planned == kNone) {
      FolderToMake m{relative, parent, name, nearest};
      // With only "a" on the disk, "a/b/c" plans "a/b" from a's mode and "a/b/c" from the planned
      // mode of "a/b"; both keep the owner and group of "a".
      m.like.mode = NewFolderMode(made != kNone ? plan[made].like.mode : nearest.mode, umask);
      plan.push_back(std::move(m));
      planned = plan.size() - 1;
    }
    made = planned;
  }
  return nearest;
}
