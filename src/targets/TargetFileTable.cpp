#include "targets/TargetFileTable.h"

#include "interpreter/Run.h"
#include "interpreter/ScriptError.h"
#include "interpreter/TextFile.h"
#include "interpreter/UserInteraction.h"
#include "variables/SettingsStore.h"

namespace {

// The staged files of one commit. Whatever is still staged when it goes out of scope, because
// a later file failed, is removed again.
class StagedFiles {
 public:
  // Room for every file up front, so that no staged file can be lost to a failed allocation.
  StagedFiles(FileSystem& fs, std::size_t count) : fs_(fs) { files_.reserve(count); }
  ~StagedFiles() {
    for (std::size_t i = committed_; i < files_.size(); ++i) fs_.DiscardStaged(files_[i]);
  }
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;

  void Stage(const std::string& path, const std::string& text) {
    files_.push_back(fs_.StageFile(path, text));
  }

  void CommitAll() {
    for (; committed_ < files_.size(); ++committed_) fs_.CommitStaged(files_[committed_]);
  }

 private:
  FileSystem& fs_;
  std::vector<StagedFile> files_;
  std::size_t committed_ = 0;  // files before this one are in place
};

}  // namespace

std::optional<std::size_t> ParseLengthLimit(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') + 1 - first);
  // 18 digits cannot overflow, and no file comes near that many bytes.
  if (text.size() > 18) return std::nullopt;
  std::size_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

std::size_t ReadMaxTargetFileLength(Run& run) {
  if (run.options.maxTargetFileLength) return *run.options.maxTargetFileLength;
  const std::string stored = run.settings().Read(kLimitsSection, kMaxTargetFileLengthKey, "");
  if (stored.empty()) return kMaxTargetFileLength;
  const std::optional<std::size_t> limit = ParseLengthLimit(stored);
  if (!limit) {
    RaiseScriptError("Gen", "The setting " + std::string(kMaxTargetFileLengthKey) +
                                " in the section " + std::string(kLimitsSection) + " ( " +
                                stored +
                                " ) is not a number of characters (0 for no limit)");
  }
  return *limit;
}

void TargetFileTable::ResetTargetFiles() {
  entries_.clear();
  indexByName_.clear();
  indexByFile_.clear();
}

std::int16_t TargetFileTable::FindTargetFile(const std::string& fileName) const {
  const auto it = indexByName_.find(fileName);
  return it == indexByName_.end() ? std::int16_t{-1} : it->second;
}

std::int16_t TargetFileTable::LoadTargetFile(Run& run, const std::string& fileName) {
  FileSystem& fs = run.fs();
  const std::string rootPath = run.GetRootPath();
  const std::string path = rootPath + "\\" + fileName;
  // Command files may come from someone else; what they change is the project, nothing beside
  // it, and they must not learn which files exist beside it, so this comes before the existence
  // test. The folder is named as the path is built, so that an empty root path means "\".
  if (!fs.IsInsideFolder(path, rootPath + "\\")) {
    RaiseScriptError("Cmd", "File is outside the root path (" + path + ")");
  }
  const FileKind kind = fs.KindOf(path);
  if (kind == FileKind::kMissing) RaiseScriptError("Cmd", "File does not exist (" + path + ")");
  if (kind == FileKind::kOther) {
    RaiseScriptError("Cmd", "File is not a regular file (" + path + ")");
  }

  const FileIdentity file = fs.IdentityOf(path);
  if (const auto it = indexByFile_.find(file); it != indexByFile_.end()) {
    indexByName_.emplace(fileName, it->second);
    return it->second;
  }
  if (entries_.size() >= kMaxTargetFiles) {
    RaiseScriptError("Cmd", "Too many target files in one run: at most " +
                                std::to_string(kMaxTargetFiles) + " can be held");
  }

  const auto index = static_cast<std::int16_t>(entries_.size());
  std::string content = ReadTextFile(fs, path);
  TargetFileEntry& entry = entries_.emplace_back();
  entry.name = fileName;
  entry.content = content;
  entry.originalContent = std::move(content);
  indexByName_.emplace(fileName, index);
  indexByFile_.emplace(file, index);
  return index;
}

void TargetFileTable::CommitTargetFiles(Run& run) {
  std::vector<const TargetFileEntry*> changed;
  for (const TargetFileEntry& entry : entries_) {
    if (entry.modCount > 0) changed.push_back(&entry);
  }

  // Every limit is checked before the first write, so that a stop leaves no file half done.
  const std::size_t limit = run.maxTargetFileLength;
  for (const TargetFileEntry* entry : changed) {
    if (limit != 0 && entry->content.size() > limit) {
      run.ui().IndexOverflow(IndexOverflowCause{
          IndexOverflowCause::kTargetFileLength,
          entry->name + " would be " + std::to_string(entry->content.size()) +
              " characters, more than the " + std::to_string(limit) + " that can be written"});
      throw IndexOverflowStop{};
    }
  }

  if (run.options.writeTargetFiles && !changed.empty()) {
    StagedFiles staged(run.fs(), changed.size());
    const std::string rootPath = run.GetRootPath();
    for (const TargetFileEntry* entry : changed) {
      staged.Stage(rootPath + "\\" + entry->name, entry->content);
    }
    staged.CommitAll();
  }

  if (run.options.onTargetFilesWritten) {
    std::vector<WrittenTargetFile> written;
    written.reserve(changed.size());
    for (const TargetFileEntry* entry : changed) {
      written.push_back(WrittenTargetFile{entry->name, entry->originalContent, entry->content});
    }
    run.options.onTargetFilesWritten(written);
  }
}
