// The floor of a run as patchloom-run makes it, for the end-to-end driver (end_to_end.sh): the
// unavoidable work of a durable run that keeps the old files, written out plainly. For each
// file named on standard input (relative to ROOT): read it, make its new text (insert: the
// block above the first line that holds the anchor, one memmem and one move; remove: for each
// of the file's blocks in BLOCKS_FILE, one memmem for it and one move of the text without it),
// write the new text
// beside the file; then one syncfs, a backup folder under BACKUP with a hard link of each old
// file, each new file renamed over its old one, and an fsync of every folder written.
//   keep_floor insert ROOT BACKUP ANCHOR BLOCK_FILE < list
//   keep_floor remove ROOT BACKUP BLOCKS_FILE < list
// BLOCKS_FILE holds the blocks of each file of the list in turn, a byte 1 after each file's,
// a NUL byte after each block.
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

std::string ReadAll(int folder, const std::string& name) {
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("open " + name);
  struct stat st {};
  ::fstat(fd, &st);
  std::string text(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n <= 0) Fail("read " + name);
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return text;
}

std::string ReadPath(const std::string& path) { return ReadAll(AT_FDCWD, path); }

int OpenFolder(int base, const std::string& path) {
  const int fd = ::openat(base, path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) Fail("open folder " + path);
  return fd;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: keep_floor insert|remove ROOT BACKUP ...\n");
    return 2;
  }
  const std::string mode = argv[1];
  const int root = OpenFolder(AT_FDCWD, argv[2]);
  const std::string backup = argv[3];
  std::string anchor;
  std::string block;
  std::vector<std::vector<std::string>> blocksOfFile;  // in the order of the list
  if (mode == "insert") {
    anchor = argv[4];
    block = ReadPath(argv[5]);
  } else {
    const std::string all = ReadPath(argv[4]);
    blocksOfFile.emplace_back();
    for (std::size_t from = 0; from < all.size();) {
      if (all[from] == '\1') {
        blocksOfFile.emplace_back();
        ++from;
        continue;
      }
      const std::size_t nul = std::min(all.find('\0', from), all.size());
      blocksOfFile.back().push_back(all.substr(from, nul - from));
      from = nul + 1;
    }
  }
  std::vector<std::string> files;
  for (std::string line; std::getline(std::cin, line);) {
    if (!line.empty()) files.push_back(line);
  }

  std::map<std::string, int> folders;  // of the project, by path
  const auto folderFd = [&](const std::string& path) {
    auto it = folders.find(path);
    if (it == folders.end()) it = folders.emplace(path, OpenFolder(root, path)).first;
    return it->second;
  };
  std::string text;
  std::string out;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const std::string& file = files[f];
    const int folder = folderFd(FolderOf(file));
    const std::string name = NameOf(file);
    text = ReadAll(folder, name);
    if (mode == "insert") {
      const void* hit = ::memmem(text.data(), text.size(), anchor.data(), anchor.size());
      std::size_t at = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data())
                           : text.size();
      const void* lf = at > 0 ? ::memrchr(text.data(), '\n', at) : nullptr;
      at = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1 : 0;
      out.assign(text, 0, at);
      out += block;
      out.append(text, at);
      text.swap(out);
    } else {
      for (const std::string& gone : f < blocksOfFile.size() ? blocksOfFile[f]
                                                             : std::vector<std::string>{}) {
        const void* hit = ::memmem(text.data(), text.size(), gone.data(), gone.size());
        if (hit == nullptr) continue;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        out.assign(text, 0, at);
        out.append(text, at + gone.size());
        text.swap(out);
      }
    }
    const std::string temp = "." + name + ".new";
    const int fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
      Fail("write " + file);
    }
    ::close(fd);
  }
  ::syncfs(root);
  if (::mkdir(backup.c_str(), 0700) != 0) Fail("mkdir " + backup);
  std::map<std::string, int> backupFolders;
  backupFolders[""] = OpenFolder(AT_FDCWD, backup);
  const auto backupFd = [&](const std::string& path) {
    auto it = backupFolders.find(path);
    if (it != backupFolders.end()) return it->second;
    std::string made;
    for (std::size_t from = 0; from <= path.size();) {
      const std::size_t slash = std::min(path.find('/', from), path.size());
      const std::string part = path.substr(from, slash - from);
      const std::string next = made.empty() ? part : made + "/" + part;
      if (!backupFolders.count(next)) {
        ::mkdirat(backupFolders[made], part.c_str(), 0700);
        backupFolders[next] = OpenFolder(backupFolders[made], part);
      }
      made = next;
      from = slash + 1;
    }
    return backupFolders[path];
  };
  for (const std::string& file : files) {
    if (::linkat(folderFd(FolderOf(file)), NameOf(file).c_str(), backupFd(FolderOf(file)),
                 NameOf(file).c_str(), 0) != 0) {
      Fail("link " + file);
    }
  }
  for (const std::string& file : files) {
    const int folder = folderFd(FolderOf(file));
    if (::renameat(folder, ("." + NameOf(file) + ".new").c_str(), folder, NameOf(file).c_str()) !=
        0) {
      Fail("rename " + file);
    }
  }
  for (auto* set : {&folders, &backupFolders}) {
    for (const auto& [path, fd] : *set) {
      ::fsync(fd);
      ::close(fd);
    }
  }
  return 0;
}
