#include "backups/BackupStore.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <map>
#include <sstream>

#include "backups/OpenFolders.h"
#include "backups/ProcessIds.h"
#include "interpreter/PathNames.h"
#include "interpreter/ScriptError.h"

namespace {

constexpr const char* kLockName = ".lock";

// The number after the time of a backup name (IsBackupName), 0 for the first of its second.
unsigned long SecondNumberOf(const std::string& name) {
  unsigned long number = 0;
  if (name.size() > 20) std::from_chars(name.data() + 20, name.data() + name.size(), number);
  return number;
}

// Newest first: by the time in the name, then by the number added when a second was taken.
bool NewerFirst(const std::string& a, const std::string& b) {
  const std::string timeA = a.substr(0, 19);
  const std::string timeB = b.substr(0, 19);
  if (timeA != timeB) return timeA > timeB;
  return SecondNumberOf(a) > SecondNumberOf(b);
}

// The time at the start of a backup's name, as CreateBackupFolder writes it.
constexpr const char* kNameTime = "%Y-%m-%d_%H-%M-%S";
constexpr std::size_t kNameTimeLength = 19;

}  // namespace

FileStamp PrivateFileStamp() {
  FileStamp stamp;
  stamp.mode = 0600;
  stamp.owner = EffectiveUserId();
  stamp.group = EffectiveGroupId();
  return stamp;
}

std::string ProjectMarkText(const std::string& backupPath,
                            const std::vector<std::string>& foldersToRemove) {
  std::string text = backupPath + "\n";
  for (const std::string& folder : foldersToRemove) text += folder + "\n";
  // The end line: a mark without it was cut short.
  return text + "\n";
}

ProjectMark ParseProjectMark(const std::string& text) {
  ProjectMark mark;
  if (text.size() < 3 || text.front() != '/' || !text.ends_with("\n\n")) return mark;
  std::vector<std::string> lines;
  for (std::size_t start = 0; start + 1 < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  mark.backupPath = lines.front();
  mark.foldersToRemove.assign(lines.begin() + 1, lines.end());
  return mark;
}

std::string MarkedBackup(const std::string& markText) {
  return ParseProjectMark(markText).backupPath;
}

bool BackupStore::IsBackupName(const std::string& n) {
  // The time, written back as it was read (each field of its full width), then optionally "-"
  // and a number.
  if (n.size() < kNameTimeLength) return false;
  std::tm time{};
  std::istringstream in(n.substr(0, kNameTimeLength));
  in >> std::get_time(&time, kNameTime);
  char again[kNameTimeLength + 1];
  if (in.fail() || std::strftime(again, sizeof again, kNameTime, &time) != kNameTimeLength ||
      n.compare(0, kNameTimeLength, again) != 0) {
    return false;
  }
  if (n.size() == kNameTimeLength) return true;
  unsigned long number = 0;
  const char* last = n.data() + n.size();
  return n[kNameTimeLength] == '-' && n.size() > 20 && n.size() < 30 &&
         std::from_chars(n.data() + 20, last, number).ptr == last;
}

std::vector<std::string> BackupStore::Names(FolderOps& fs) const {
  std::vector<std::string> names;
  OpenFolders folders(fs, folder_);
  FolderHandle store = -1;
  try {
    store = folders.Get("");
  } catch (const RunFailure& failure) {
    if (failure.code() == ENOENT) return names;
    throw;
  }
  const std::vector<FolderItem> items = fs.ListFolder(store);
  for (const FolderItem& item : items) {
    if (item.isFolder && IsBackupName(item.name)) names.push_back(item.name);
  }
  std::sort(names.begin(), names.end(), NewerFirst);
  return names;
}

std::vector<BackupSummary> BackupStore::List(FolderOps& fs, bool withFiles) const {
  std::vector<BackupSummary> backups;
  for (const std::string& name : Names(fs)) {
    try {
      BackupSummary b{name, StateOf(fs, name), ReadManifest(fs, name, withFiles)};
      b.fileCount = b.manifest.files.size();
      backups.push_back(std::move(b));
    } catch (const RunFailure&) {
      // A folder whose commit was cut off before its manifest was complete holds nothing to
      // restore; the recovery removes it.
    }
  }
  return backups;
}

BackupManifest BackupStore::ReadManifest(FolderOps& fs, const std::string& name,
                                         bool withFiles) const {
  if (!IsBackupName(name)) {
    throw PlatformError("Backup", "There is no backup " + name, ENOENT);
  }
  OpenFolders folders(fs, folder_);
  FolderHandle backup = -1;
  try {
    backup = folders.Get(name);
  } catch (const RunFailure& failure) {
    if (failure.code() == ENOENT) {
      throw PlatformError("Backup", "There is no backup " + name, ENOENT);
    }
    throw;
  }
  std::string text;
  try {
    text = fs.ReadAt(backup, kManifestName);
  } catch (const RunFailure& failure) {
    // A crash can lose the rename of a manifest that was complete on the disk.
    if (failure.code() != ENOENT) throw;
    text = fs.ReadAt(backup, kManifestPartName);
  }
  return ParseManifest(text, name, withFiles);
}

BackupState BackupStore::StateOf(FolderOps& fs, const std::string& name) const {
  OpenFolders folders(fs, folder_);
  const FolderHandle backup = folders.Get(name);
  if (fs.StampAt(backup, kDoneMark)) return BackupState::kDone;
  if (fs.StampAt(backup, kRolledBackMark)) return BackupState::kRolledBack;
  return BackupState::kUnderWay;
}

std::vector<BackupState> BackupStore::StatesOf(FolderOps& fs,
                                               const std::vector<std::string>& names) const {
  std::vector<BackupState> states;
  if (names.empty()) return states;
  OpenFolders folders(fs, folder_);
  const FolderHandle store = folders.Get("");
  for (const std::string& name : names) {
    // One look for each mark: a store of many backups is asked at every start.
    BackupState state = BackupState::kUnderWay;
    if (fs.StampAt(store, JoinPath(name, kDoneMark))) {
      state = BackupState::kDone;
    } else if (fs.StampAt(store, JoinPath(name, kRolledBackMark))) {
      state = BackupState::kRolledBack;
    }
    states.push_back(state);
  }
  return states;
}

std::string BackupStore::CreateBackupFolder(FolderOps& fs, const std::tm& t) const {
  fs.MakeFolders(folder_);
  char base[64];
  std::snprintf(base, sizeof base, "%04d-%02d-%02d_%02d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  // Two commits in one second, in this program or another, each get a folder of their own,
  // numbered after every one of that second so far, so that the names keep their order even
  // when older ones have been removed.
  int n = 0;
  for (const std::string& taken : Names(fs)) {
    if (taken.compare(0, 19, base) != 0) continue;
    n = std::max(n, static_cast<int>(SecondNumberOf(taken)) + 1);
  }
  OpenFolders folders(fs, folder_);
  const FolderHandle store = folders.Get("");
  for (;; ++n) {
    const std::string name =
        n == 0 ? std::string(base) : std::string(base) + "-" + std::to_string(n);
    try {
      fs.MakeFolderAt(store, name);
      return name;
    } catch (const RunFailure& failure) {
      if (failure.code() != EEXIST || n >= 100000) throw;
    }
  }
}

void BackupStore::Mark(FolderOps& fs, const std::string& name, BackupState state) const {
  OpenFolders folders(fs, folder_);
  const FolderHandle backup = folders.Get(name);
  const char* mark = state == BackupState::kDone ? kDoneMark : kRolledBackMark;
  fs.CreateFileAt(backup, mark, "", PrivateFileStamp());
  fs.SyncFolder(backup);
}

void BackupStore::RemoveTree(FolderOps& fs, const std::string& relative) const {
  std::vector<FolderItem> items;
  {
    OpenFolders folders(fs, folder_);
    const FolderHandle folder = folders.Get(relative);
    items = fs.ListFolder(folder);
    for (const FolderItem& item : items) {
      if (!item.isFolder) fs.RemoveAt(folder, item.name);
    }
  }
  for (const FolderItem& item : items) {
    if (item.isFolder) RemoveTree(fs, JoinPath(relative, item.name));
  }
  const auto [parent, last] = SplitPath(relative);
  OpenFolders folders(fs, folder_);
  fs.RemoveFolderAt(folders.Get(parent), last);
}

void BackupStore::RemoveBackup(FolderOps& fs, const std::string& name) const {
  RemoveTree(fs, name);
}

int BackupStore::Lock(FolderOps& fs, bool exclusive, std::optional<bool> wait) const {
  fs.MakeFolders(folder_);
  OpenFolders folders(fs, folder_);
  return fs.LockFileAt(folders.Get(""), kLockName, exclusive, wait.value_or(!exclusive));
}
