#include "targets/TargetFileTable.h"

#include <cerrno>
#include <optional>

#include "interpreter/CommandTable.h"
#include "interpreter/CommitService.h"
#include "interpreter/FileFailures.h"
#include "interpreter/PathNames.h"
#include "interpreter/Run.h"
#include "interpreter/ScriptError.h"
#include "interpreter/TextFile.h"
#include "interpreter/UserInteraction.h"
#include "targets/ReviewQuestion.h"
#include "targets/TargetFileOptions.h"
#include "targets/TargetValidation.h"

namespace {

// The real path that a file which does not exist would have: the nearest folder on its way that
// exists, every link resolved, then the names after it ("." and ".." taken by name). When a name
// on the way that exists is not a folder, nullopt, and in `blocked` that name's path.
std::optional<std::string> NewRealPath(RunFileSystem& fs, const std::string& rootFolder,
                                       const std::string& realRoot, const std::string& fileName,
                                       std::string& blocked) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= fileName.size()) {
    std::size_t end = fileName.find_first_of(kEitherSlash, start);
    if (end == std::string::npos) end = fileName.size();
    names.push_back(fileName.substr(start, end - start));
    start = end + 1;
  }
  std::string real = realRoot;
  std::string written = rootFolder;  // the path as the statement builds it, so far
  bool missing = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    const bool last = i + 1 == names.size();
    written += (i == 0 ? "" : "\\") + name;
    if (!missing && !last) {
      const FileKind kind = fs.KindOf(written);
      if (kind == FileKind::kMissing) {
        missing = true;
      } else if (const auto folder = kind == FileKind::kOther ? fs.TryRealPath(written + "\\.")
                                                              : std::nullopt) {
        real = *folder;
        continue;
      } else {
        blocked = written;
        return std::nullopt;
      }
    }
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      real = FolderOfPath(real, kSystemSeparators).value_or("/");
      if (real.empty()) real = "/";
      continue;
    }
    real = JoinPath(real, name);
  }
  return real;
}

// The names below the root of a file named without "." or ".." or an empty name, with "/"
// between them; nullopt for any other name.
std::optional<std::string> PlainRelativeName(const std::string& fileName) {
  std::string relative;
  relative.reserve(fileName.size());
  for (std::size_t start = 0; start <= fileName.size();) {
    std::size_t end = fileName.find_first_of(kEitherSlash, start);
    if (end == std::string::npos) end = fileName.size();
    const std::string_view name(fileName.data() + start, end - start);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    if (!relative.empty()) relative += '/';
    relative += name;
    start = end + 1;
  }
  return relative;
}

[[noreturn]] void RaiseOutsideRoot(const std::string& path) {
  RaiseScriptError("Cmd", "File is outside the root path (" + ShownPath(path) + ")");
}

// Reads a file beneath the root; a name on the way that is no longer what it was when the file
// was looked at means the file changed meanwhile.
template <class Read>
std::string ReadLookedAtFile(const std::string& path, Read&& read) {
  try {
    return read();
  } catch (const PlatformError& failure) {
    const int err = failure.code();
    if (err != ELOOP && err != EXDEV && err != ENOENT && err != ENOTDIR) throw;
    RaiseChangedSinceRead(path);
  }
}

// The run's limit, when it has one (Limits/MaxTargetFiles, --max-target-files).
void CheckRoomForAnotherFile(const Run& run, std::size_t entries) {
  if (run.maxTargetFiles != 0 && entries >= run.maxTargetFiles) {
    RaiseScriptError("Cmd", "Too many target files in one run: at most " +
                                std::to_string(run.maxTargetFiles) + " can be held");
  }
}

}  // namespace

void TargetFileEntry::RevertToOriginal() {
  if (modCount == 0) return;
  content = std::move(originalContent_);
  originalContent_.clear();
  modCount = 0;
  forms.Forget();
}

void TargetFileEntry::ReplaceContent(std::string changed) {
  if (modCount == 0) originalContent_ = std::move(content);
  content = std::move(changed);
  ++modCount;
}

void TargetFileEntry::AppendToContent(std::string_view tail) {
  if (modCount == 0) originalContent_ = content;
  content.append(tail);
  ++modCount;
}

std::string& TargetFileEntry::ChangeInPlace() {
  if (modCount == 0) originalContent_ = content;
  ++modCount;
  return content;
}

void TargetFileTable::ResetTargetFiles() {
  entries_.clear();
  indexByName_.clear();
  indexByFile_.clear();
  indexByNewPath_.clear();
  loaded_.clear();
  realRoot_.clear();
  RunEnded();
}

void TargetFileTable::RunEnded() {
  reader_.reset();
  readerTried_ = false;
}

TargetIndex TargetFileTable::FindTargetFile(const std::string& fileName) const {
  const auto it = indexByName_.find(fileName);
  return it == indexByName_.end() ? TargetIndex{-1} : it->second;
}

std::optional<std::string> TargetFileTable::CheckInsideRoot(Run& run, const std::string& path) {
  RunFileSystem& fs = run.fs();
  const std::string rootFolder = JoinCommandPath(run.GetRootPath(), "");  // "" means "\"
  // Command files may come from someone else; what they change is the project, nothing beside
  // it, and they must not learn which files exist beside it, so this comes before the existence
  // test. A path that resolves below the resolved root is inside; every other one takes the
  // full test, which also judges paths that do not exist, by their names.
  std::optional<std::string> realPath = fs.TryRealPath(path);
  if (realPath && realRoot_.empty()) realRoot_ = fs.TryRealPath(rootFolder).value_or("");
  // The root itself counts as inside, as for RunFileSystem::IsInsideFolder: it is then refused
  // as not a regular file.
  if (!realPath || realRoot_.empty() || !IsAtOrBelowFolder(*realPath, realRoot_)) {
    if (!fs.IsInsideFolder(path, rootFolder)) {
      RaiseOutsideRoot(path);
    }
  }
  // From the first file read to the end of the commit no other program writes below the root,
  // so that what is read is what the commit replaces.
  if (run.options.writeTargetFiles) {
    if (realRoot_.empty()) realRoot_ = fs.TryRealPath(rootFolder).value_or("");
    if (!realRoot_.empty()) run.commit().HoldRoot(realRoot_);
  }
  return realPath;
}

TargetIndex TargetFileTable::AddLoadedFile(Run& run, const std::string& fileName,
                                            std::string content, const FileStamp& stamp,
                                            std::string realPath) {
  const auto index = static_cast<TargetIndex>(entries_.size());
  loaded_.push_back(LoadedFile{stamp, std::move(realPath)});
  TargetFileEntry& entry = entries_.emplace_back();
  entry.name = fileName;
  entry.content = std::move(content);
  indexByName_.emplace(fileName, index);
  indexByFile_.emplace(stamp.identity, index);
  run.progress.targetFiles = entries_.size();
  return index;
}

bool TargetFileTable::OpenReader(Run& run) {
  if (!readerTried_) {
    readerTried_ = true;
    if (realRoot_.empty()) {
      realRoot_ = run.fs().TryRealPath(JoinCommandPath(run.GetRootPath(), "")).value_or("");
    }
    if (!realRoot_.empty()) reader_ = run.fs().ReaderBeneath(realRoot_);
  }
  return reader_ != nullptr;
}

FileKind TargetFileTable::LookAt(Run& run, const std::string& fileName, const std::string& path,
                                 FileStamp& stamp, std::string& relative) {
  // The short way, for names with no "." or ".." and no link on the way: one look by the
  // reader kept open below the real root, whose names then are the file's.
  if (const std::optional<std::string> plain = PlainRelativeName(fileName);
      plain && OpenReader(run)) {
    // From the first file read to the end of the commit no other program writes below the root.
    if (run.options.writeTargetFiles) run.commit().HoldRoot(realRoot_);
    if (const std::optional<FileKind> kind = reader_->Look(*plain, stamp)) {
      relative = *plain;
      return *kind;
    }
  }
  // The long way resolves every link, "." and "..", and judges a missing file by its names.
  RunFileSystem& fs = run.fs();
  std::optional<std::string> realPath = CheckInsideRoot(run, path);
  const FileKind kind = fs.KindAndStampOf(path, stamp);
  if (kind != FileKind::kRegular) return kind;
  // Each real path is resolved once; the commit works below the real root with it.
  if (realRoot_.empty()) realRoot_ = fs.RealPath(JoinCommandPath(run.GetRootPath(), ""));
  if (!realPath) realPath = fs.RealPath(path);
  // Resolved outside the root although judged inside: a link on the way changed in between.
  // Nothing outside is read, whatever the name leads to now.
  if (!IsBelowFolder(*realPath, realRoot_)) RaiseOutsideRoot(path);
  relative = PathBelowFolder(*realPath, realRoot_);
  return kind;
}

std::string TargetFileTable::ReadBelowRoot(Run& run, const std::string& relative,
                                           const std::string& path, FileStamp& stamp) {
  // Read beneath the root as the commit writes there: a name swapped for a link since it was
  // looked at is not followed out of it, and what was read is the file that was checked. There
  // is no other way to read a target file, so a dry run shows the bytes a run would change.
  FileStamp opened;
  std::string content = ReadLookedAtFile(path, [&] {
    return reader_ ? reader_->Read(relative, path, run.maxFileSize, opened)
                   : run.fs().ReadBeneath(realRoot_, relative, path, run.maxFileSize, opened);
  });
  if (!SameFileUnchanged(opened, stamp)) RaiseChangedSinceRead(path);
  stamp.attributes = opened.attributes;
  return content;
}

TargetIndex TargetFileTable::LoadTargetFile(Run& run, const std::string& fileName) {
  return Load(run, fileName, nullptr);
}

TargetIndex TargetFileTable::LoadOrCreateTargetFile(Run& run, const std::string& fileName,
                                                     std::string content, std::uint32_t mode) {
  NewFile file{std::move(content), mode};
  return Load(run, fileName, &file);
}

TargetIndex TargetFileTable::Load(Run& run, const std::string& fileName, NewFile* create) {
  const std::string path = JoinCommandPath(run.GetRootPath(), fileName);
  FileStamp stamp;  // taken before the read, so that any write after it shows at the commit
  std::string relative;
  const FileKind kind = LookAt(run, fileName, path, stamp, relative);
  if (kind == FileKind::kMissing) {
    const TargetIndex created = FindCreatedFile(run, fileName);
    if (created >= 0) {
      indexByName_.emplace(fileName, created);
      return created;
    }
    if (create) return CreateTargetFile(run, fileName, std::move(create->content), create->mode);
    RaiseScriptError("Cmd", "File does not exist (" + ShownPath(path) + ")");
  }
  if (kind == FileKind::kOther) RaiseNotRegularFile(path, FileRefusedBy::kStatement);
  if (const auto it = indexByFile_.find(stamp.identity); it != indexByFile_.end()) {
    indexByName_.emplace(fileName, it->second);
    return it->second;
  }
  CheckRoomForAnotherFile(run, entries_.size());
  std::string content = ReadBelowRoot(run, relative, path, stamp);
  return AddLoadedFile(run, fileName, std::move(content), stamp, JoinPath(realRoot_, relative));
}

TargetIndex TargetFileTable::FindCreatedFile(Run& run, const std::string& fileName) {
  if (indexByNewPath_.empty()) return -1;
  RunFileSystem& fs = run.fs();
  const std::string rootFolder = JoinCommandPath(run.GetRootPath(), "");
  if (realRoot_.empty()) realRoot_ = fs.RealPath(rootFolder);
  std::string blocked;
  const auto newPath = NewRealPath(fs, rootFolder, realRoot_, fileName, blocked);
  const auto it = newPath ? indexByNewPath_.find(*newPath) : indexByNewPath_.end();
  return it == indexByNewPath_.end() ? TargetIndex{-1} : it->second;
}

TargetIndex TargetFileTable::CreateTargetFile(Run& run, const std::string& fileName,
                                               std::string content, std::uint32_t mode) {
  RunFileSystem& fs = run.fs();
  const std::string rootFolder = JoinCommandPath(run.GetRootPath(), "");
  CheckInsideRoot(run, rootFolder + fileName);
  if (realRoot_.empty()) realRoot_ = fs.RealPath(rootFolder);
  std::string blocked;
  std::optional<std::string> newPath = NewRealPath(fs, rootFolder, realRoot_, fileName, blocked);
  if (!newPath) {
    RaiseScriptError("Cmd",
                     "File cannot be created, its folder is a file (" + ShownPath(blocked) + ")");
  }
  std::string realPath = std::move(*newPath);
  if (!IsBelowFolder(realPath, realRoot_)) {
    RaiseOutsideRoot(rootFolder + fileName);
  }
  // Another spelling of a file this run creates already.
  if (const auto it = indexByNewPath_.find(realPath); it != indexByNewPath_.end()) {
    indexByName_.emplace(fileName, it->second);
    return it->second;
  }
  CheckRoomForAnotherFile(run, entries_.size());
  const auto index = static_cast<TargetIndex>(entries_.size());
  indexByNewPath_.emplace(realPath, index);
  loaded_.push_back(LoadedFile{FileStamp{}, std::move(realPath)});
  TargetFileEntry& entry = entries_.emplace_back();
  entry.name = fileName;
  entry.created = true;
  entry.createMode = mode;
  entry.ReplaceContent(std::move(content));  // the text as read is empty
  indexByName_.emplace(fileName, index);
  run.progress.targetFiles = entries_.size();
  return index;
}

void TargetFileTable::CommitTargetFiles(Run& run) {
  std::vector<const TargetFileEntry*> changed;
  std::vector<const LoadedFile*> changedFiles;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].modCount > 0) {
      changed.push_back(&entries_[i]);
      changedFiles.push_back(&loaded_[i]);
    }
  }

  // Every limit is checked before the first write, so that a stop leaves no file half done.
  const std::size_t limit = run.maxTargetFileLength;
  for (const TargetFileEntry* entry : changed) {
    if (limit != 0 && entry->content.size() > limit) {
      run.ui().IndexOverflow(IndexOverflowCause{
          IndexOverflowCause::kTargetFileLength,
          ShownPath(entry->name) + " would be " + std::to_string(entry->content.size()) +
              " characters, more than the " + std::to_string(limit) + " that can be written"});
      throw IndexOverflowStop{};
    }
  }

  // The validators check the files as the commit would write them, in a dry run too; a file
  // that fails is shown marked in the review, and nothing is written whatever its answer.
  const std::string invalid = ValidateTargetFiles(run, changed);

  // The review sees the files exactly as the commit would write them; No writes none of them.
  const TargetFileOptions& options = run.options.For<TargetFileOptions>();
  if (run.options.writeTargetFiles && options.reviewBeforeWriting && !changed.empty()) {
    std::vector<WrittenTargetFile> toWrite;
    toWrite.reserve(changed.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const TargetFileEntry& entry = entries_[i];
      if (entry.modCount == 0) continue;
      toWrite.push_back(WrittenTargetFile{entry.name, entry.OriginalContent(), entry.content,
                                          entry.created});
      for (const ReportPart& part : run.commands().reportParts()) {
        if (part.fileParts != nullptr) part.fileParts(run, i, toWrite.back().parts);
      }
    }
    for (const FileValidation& check : run.Get<ValidationReport>().files) {
      for (WrittenTargetFile& file : toWrite) {
        if (file.name == check.name) file.validationFailure = ValidationFailureText(check);
      }
    }
    ReviewQuestion review(toWrite);
    const bool approved = AskUser(run.ui(), review);
    if (!approved && invalid.empty()) RaiseCanceledByUser();
  }
  if (!invalid.empty()) RaiseScriptError("Validate", invalid);

  if (run.options.writeTargetFiles && !changed.empty()) {
    CommitRequest request;
    request.rootPath = run.GetRootPath();
    request.realRoot = realRoot_;
    request.cmdFilePath = run.cmdFilePath;
    request.procName = run.procName;
    request.outsideChanges = run.Get<ChangesOutsideFiles>().takeBack;
    // The real paths were resolved once, at the load; the commit works below the real root.
    for (std::size_t i = 0; i < changed.size(); ++i) {
      const TargetFileEntry* entry = changed[i];
      const LoadedFile& file = *changedFiles[i];
      const std::string path = JoinCommandPath(request.rootPath, entry->name);
      if (!IsBelowFolder(file.realPath, realRoot_)) RaiseOutsideRoot(path);
      PathParts relative = SplitPath(PathBelowFolder(file.realPath, realRoot_));
      FileChange change;
      change.path = path;
      change.folder = std::move(relative.folder);
      change.fileName = std::move(relative.name);
      change.readStamp = file.stamp;
      change.oldContent = entry->OriginalContent();
      change.newContent = entry->content;
      if (entry->created) {
        change.kind = ChangeKind::kCreate;
        change.mode = entry->createMode;
      }
      request.files.push_back(std::move(change));
    }
    run.ui().WritingFiles(request.files.size());
    run.stats.commitBegun = true;
    run.lastBackupName = run.commit().CommitFiles(request);
    run.commitNotes = run.commit().CommitNotes();
  }

  if (options.onTargetFilesWritten) {
    std::vector<WrittenTargetFile> written;
    written.reserve(changed.size());
    for (const TargetFileEntry* entry : changed) {
      written.push_back(
          WrittenTargetFile{entry->name, entry->OriginalContent(), entry->content, entry->created});
    }
    options.onTargetFilesWritten(written);
  }
}

void CommitRunTargetFiles(Run& run) { run.Get<TargetFileTable>().CommitTargetFiles(run); }
