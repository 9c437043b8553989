#include "backups/BackupIndex.h"

#include <cerrno>
#include <cstdlib>
#include <random>

#include "backups/EscapedField.h"
#include "backups/OpenFolders.h"
#include "interpreter/Numbers.h"
#include "interpreter/PathNames.h"
#include "interpreter/ScopeExit.h"
#include "interpreter/ScriptError.h"

namespace {

constexpr const char* kIndexName = "index";
constexpr const char* kSummaryName = "summary";
constexpr const char* kIndexLockName = ".index.lock";
// Compared byte for byte on reading, so an index with any other first line counts as having no
// entries.
constexpr const char* kIndexHeader = "Patchloom backup index 1\n";

// At most 19 digits, as the index writes them.
bool ParseNumber(const std::string& text, std::uint64_t& value) {
  // The largest 19-digit number, 9999999999999999999, is still below 2^64, so no accepted length
  // can overflow; 20 digits could.
  if (text.size() > 19) return false;
  const std::optional<std::uint64_t> number = ParseDigits<std::uint64_t>(text);
  if (number) value = *number;
  return number.has_value();
}

std::string RandomSuffix() {
  std::random_device random;
  return std::to_string(random()) + std::to_string(random());
}

// The files below a folder of the backup, counted and summed, their folders walked one by one.
void AddUp(FolderOps& fs, OpenFolders& backup, const std::string& relative,
           BackupIndexEntry& entry) {
  // Adds to the counts already in the entry, which must therefore start at zero. An item that
  // gives no stamp is left out of both sums.
  const FolderHandle folder = backup.Get(relative);
  for (const FolderItem& item : fs.ListFolder(folder)) {
    if (item.isFolder) {
      AddUp(fs, backup, JoinPath(relative, item.name), entry);
    } else if (const auto stamp = fs.StampAt(folder, item.name)) {
      ++entry.files;
      entry.bytes += stamp->size;
    }
  }
}

}  // namespace

// ParseIndexLine cuts at raw tabs and ReadBackupIndex at raw line feeds, so every text field must
// go through EscapeField; the numbers are plain digits.
std::string FormatIndexLine(const BackupIndexEntry& e) {
  return EscapeField(e.name) + "\t" + std::to_string(e.files) + "\t" + std::to_string(e.bytes) + "\t" +
         EscapeField(e.realRoot) + "\t" + EscapeField(e.rootPath) + "\t" + EscapeField(e.cmdFilePath) + "\t" +
         EscapeField(e.procName) + "\t" + EscapeField(e.time) + "\n";
}

// Takes the line without its line feed. Seven tabs make eight fields, empty ones included; an
// empty line makes one field and is refused.
std::optional<BackupIndexEntry> ParseIndexLine(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  if (fields.size() != 8) return std::nullopt;
  BackupIndexEntry e;
  std::uint64_t files = 0;
  // One bad field refuses the whole line. The real root must not be empty, while the fields after
  // it may be.
  if (!UnescapeField(fields[0], e.name) || !BackupStore::IsBackupName(e.name) ||
      !ParseNumber(fields[1], files) || !ParseNumber(fields[2], e.bytes) ||
      !UnescapeField(fields[3], e.realRoot) || e.realRoot.empty() || !UnescapeField(fields[4], e.rootPath) ||
      !UnescapeField(fields[5], e.cmdFilePath) || !UnescapeField(fields[6], e.procName) ||
      !UnescapeField(fields[7], e.time)) {
    return std::nullopt;
  }
  e.files = static_cast<std::size_t>(files);
  return e;
}

void WriteBackupSummary(FolderOps& fs, const BackupStore& store, const BackupIndexEntry& entry) {
  OpenFolders folders(fs, store.folder());
  fs.CreateFileAt(folders.Get(entry.name), kSummaryName, FormatIndexLine(entry),
                  PrivateFileStamp());
}

std::map<std::string, BackupIndexEntry> ReadBackupIndex(FolderOps& fs, const BackupStore& store) {
  std::map<std::string, BackupIndexEntry> entries;
  std::string text;
  try {
    OpenFolders folders(fs, store.folder());
    text = fs.ReadAt(folders.Get(""), kIndexName);
  } catch (const RunFailure&) {
    return entries;  // none yet, or one that cannot be read: the summaries make a new one
  }
  const std::string header = kIndexHeader;
  if (text.compare(0, header.size(), header) != 0) return entries;
  std::size_t start = header.size();
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) break;  // a line cut short is as good as none
    if (auto entry = ParseIndexLine(text.substr(start, end - start))) {
      // With two lines of the same name the first one stays, since emplace does not overwrite.
      entries.emplace(entry->name, std::move(*entry));
    }
    start = end + 1;
  }
  return entries;
}

int LockBackupIndex(FolderOps& fs, const BackupStore& store, bool wait) {
  OpenFolders folders(fs, store.folder());
  return fs.LockFileAt(folders.Get(""), kIndexLockName, true, wait);
}

void RemoveIndexTemporaries(FolderOps& fs, const BackupStore& store) {
  const int lock = LockBackupIndex(fs, store, false);
  if (lock < 0) return;  // being written now
  const ScopeExit unlock([&] { fs.UnlockFile(lock); });
  OpenFolders folders(fs, store.folder());
  const FolderHandle top = folders.Get("");
  const std::string prefix = "." + std::string(kIndexName) + "-";
  for (const FolderItem& item : fs.ListFolder(top)) {
    if (!item.isFolder && item.name.starts_with(prefix)) fs.RemoveAt(top, item.name);
  }
}

void WriteBackupIndex(FolderOps& fs, const BackupStore& store,
                      const std::vector<BackupIndexEntry>& entries) {
  std::string text = kIndexHeader;
  for (const BackupIndexEntry& entry : entries) text += FormatIndexLine(entry);
  OpenFolders folders(fs, store.folder());
  const FolderHandle top = folders.Get("");
  // A name of its own: two programs may rewrite the index at once, the later rename wins.
  const std::string temp = "." + std::string(kIndexName) + "-" + RandomSuffix();
  // The text is written in full under the temporary name first, so a failed write leaves the
  // present index as it was.
  fs.CreateFileAt(top, temp, text, PrivateFileStamp());
  try {
    fs.RenameAt(top, temp, top, kIndexName);
  } catch (const RunFailure&) {
    try {
      fs.RemoveAt(top, temp);
    } catch (const RunFailure&) {
    }
    // Passes on the failed rename; a failure to remove the temporary file is dropped.
    throw;
  }
}

BackupIndexEntry DescribeBackup(FolderOps& fs, const BackupStore& store, const std::string& name) {
  OpenFolders backup(fs, JoinPath(store.folder(), name));
  std::string line;
  try {
    line = fs.ReadAt(backup.Get(""), kSummaryName);
  } catch (const RunFailure& failure) {
    // Only a missing summary leads on to the manifest; any other read failure goes to the caller.
    if (failure.code() != ENOENT) throw;
  }
  // Left in place, the line feed would become part of the last field, the time.
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (auto entry = ParseIndexLine(line)) {
    // The folder's present name wins over the one recorded in the summary.
    entry->name = name;
    return *entry;
  }
  // Made before backups had summaries: the head of the manifest, and the files as they are.
  const BackupManifest head = store.ReadManifest(fs, name, false);
  BackupIndexEntry entry{name,          0,        0, head.realRoot, head.rootPath, head.cmdFilePath,
                         head.procName, head.time};
  // Without a files folder both counts stay 0.
  if (fs.StampAt(backup.Get(""), kFilesFolder)) AddUp(fs, backup, kFilesFolder, entry);
  return entry;
}

std::vector<BackupSummary> ListBackups(FolderOps& fs, const BackupStore& store) {
  std::vector<BackupSummary> backups;
  const std::vector<std::string> names = store.Names(fs);
  if (names.empty()) return backups;
  const std::map<std::string, BackupIndexEntry> index = ReadBackupIndex(fs, store);
  // States are matched to names by position, so both lists must keep the same order.
  const std::vector<BackupState> states = store.StatesOf(fs, names);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    try {
      BackupSummary b;
      b.name = name;
      b.state = states[i];
      if (b.state == BackupState::kUnderWay) {
        // Not finished (or running now): only its manifest, if any yet, tells what it is.
        b.manifest = store.ReadManifest(fs, name);
        // Counted before the list is cleared, as the summary carries only the number.
        b.fileCount = b.manifest.files.size();
        b.manifest.files.clear();
      } else {
        const auto it = index.find(name);
        const BackupIndexEntry e = it != index.end() ? it->second : DescribeBackup(fs, store, name);
        b.fileCount = e.files;
        b.bytes = e.bytes;
        b.manifest.realRoot = e.realRoot;
        b.manifest.rootPath = e.rootPath;
        b.manifest.cmdFilePath = e.cmdFilePath;
        b.manifest.procName = e.procName;
        b.manifest.time = e.time;
      }
      // Reached only when every read succeeded, so no half-filled summary is listed.
      backups.push_back(std::move(b));
    } catch (const RunFailure&) {
      // A folder whose commit was cut off before its manifest was complete holds nothing to
      // restore; the recovery removes it.
    }
  }
  return backups;
}
