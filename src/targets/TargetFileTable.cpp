#include "targets/TargetFileTable.h"

#include <cerrno>
#include <optional>

#include "interpreter/CommitService.h"
#include "interpreter/PathNames.h"
#include "interpreter/Run.h"
#include "interpreter/ScriptError.h"
#include "interpreter/TextFile.h"
#include "interpreter/UserInteraction.h"
#include "targets/InsertStatistics.h"
#include "targets/RemoveStatistics.h"
#include "targets/ReviewQuestion.h"
#include "targets/TargetFileOptions.h"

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

[[noreturn]] void RaiseChangedSinceRead(const std::string& path) {
  RaiseScriptError("Cmd", "File changed on disk since it was read (" + path + ")");
}

// Reads a file beneath the root; a name on the way that is no longer what it was when the file
// was looked at means the file changed meanwhile.
template <class Read>
std::optional<std::string> ReadLookedAtFile(const std::string& path, Read&& read) {
  try {
    return read();
  } catch (const PlatformError& failure) {
    const int err = failure.code();
    if (err != ELOOP && err != EXDEV && err != ENOENT && err != ENOTDIR) throw;
    RaiseChangedSinceRead(path);
  }
}

void CheckRoomForAnotherFile(std::size_t entries) {
  if (entries >= kMaxTargetFiles) {
    RaiseScriptError("Cmd", "Too many target files in one run: at most " +
                                std::to_string(kMaxTargetFiles) + " can be held");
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

std::int16_t TargetFileTable::FindTargetFile(const std::string& fileName) const {
  const auto it = indexByName_.find(fileName);
  return it == indexByName_.end() ? std::int16_t{-1} : it->second;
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
      RaiseScriptError("Cmd", "File is outside the root path (" + path + ")");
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

std::optional<std::int16_t> TargetFileTable::LoadByPlainNames(Run& run,
                                                              const std::string& fileName,
                                                              const std::string& path) {
  const std::optional<std::string> relative = PlainRelativeName(fileName);
  if (!relative) return std::nullopt;
  if (!readerTried_) {
    readerTried_ = true;
    if (realRoot_.empty()) {
      realRoot_ = run.fs().TryRealPath(JoinCommandPath(run.GetRootPath(), "")).value_or("");
    }
    if (!realRoot_.empty()) reader_ = run.fs().ReaderBeneath(realRoot_);
  }
  if (!reader_) return std::nullopt;
  // From the first file read to the end of the commit no other program writes below the root.
  if (run.options.writeTargetFiles) run.commit().HoldRoot(realRoot_);
  // No link and no ".." on the way: the file is below the real root, and its real path is the
  // root's and its names.
  FileStamp stamp;  // taken before the read, so that any write after it shows at the commit
  const std::optional<FileKind> kind = reader_->Look(*relative, stamp);
  if (!kind) return std::nullopt;
  if (*kind == FileKind::kOther) {
    RaiseScriptError("Cmd", "File is not a regular file (" + path + ")");
  }
  if (const auto it = indexByFile_.find(stamp.identity); it != indexByFile_.end()) {
    indexByName_.emplace(fileName, it->second);
    return it->second;
  }
  CheckRoomForAnotherFile(entries_.size());
  FileStamp opened;
  std::optional<std::string> content = ReadLookedAtFile(
      path, [&] { return reader_->Read(*relative, path, kMaxTextFileBytes, opened); });
  if (!SameFileUnchanged(opened, stamp)) RaiseChangedSinceRead(path);
  stamp.attributes = opened.attributes;
  return AddLoadedFile(run, fileName, std::move(*content), stamp, JoinPath(realRoot_, *relative));
}

std::int16_t TargetFileTable::AddLoadedFile(Run& run, const std::string& fileName,
                                            std::string content, const FileStamp& stamp,
                                            std::string realPath) {
  const auto index = static_cast<std::int16_t>(entries_.size());
  loaded_.push_back(LoadedFile{stamp, std::move(realPath)});
  TargetFileEntry& entry = entries_.emplace_back();
  entry.name = fileName;
  entry.content = std::move(content);
  indexByName_.emplace(fileName, index);
  indexByFile_.emplace(stamp.identity, index);
  run.progress.targetFiles = entries_.size();
  return index;
}

std::int16_t TargetFileTable::LoadTargetFile(Run& run, const std::string& fileName) {
  RunFileSystem& fs = run.fs();
  const std::string rootPath = run.GetRootPath();
  const std::string path = JoinCommandPath(rootPath, fileName);
  if (const std::optional<std::int16_t> loaded = LoadByPlainNames(run, fileName, path)) {
    return *loaded;
  }
  const std::string rootFolder = JoinCommandPath(rootPath, "");  // an empty root path means "\"
  std::optional<std::string> realPath = CheckInsideRoot(run, path);
  FileStamp stamp;  // taken before the read, so that any write after it shows at the commit
  const FileKind kind = fs.KindAndStampOf(path, stamp);
  if (kind == FileKind::kMissing) {
    // A file the run creates is known by the real path it will have.
    if (!indexByNewPath_.empty()) {
      if (realRoot_.empty()) realRoot_ = fs.RealPath(rootFolder);
      std::string blocked;
      const auto newPath = NewRealPath(fs, rootFolder, realRoot_, fileName, blocked);
      const auto it = newPath ? indexByNewPath_.find(*newPath) : indexByNewPath_.end();
      if (it != indexByNewPath_.end()) {
        indexByName_.emplace(fileName, it->second);
        return it->second;
      }
    }
    RaiseScriptError("Cmd", "File does not exist (" + path + ")");
  }
  if (kind == FileKind::kOther) {
    RaiseScriptError("Cmd", "File is not a regular file (" + path + ")");
  }
  // Each real path is resolved once; the commit works below the real root with it.
  if (realRoot_.empty()) realRoot_ = fs.RealPath(rootFolder);
  if (!realPath) realPath = fs.RealPath(path);

  const FileIdentity file = stamp.identity;
  if (const auto it = indexByFile_.find(file); it != indexByFile_.end()) {
    indexByName_.emplace(fileName, it->second);
    return it->second;
  }
  CheckRoomForAnotherFile(entries_.size());

  std::string content;
  bool read = false;
  // Read beneath the root as the commit writes there: a name swapped for a link since it was
  // resolved is not followed out of it, and what was read is the file that was checked.
  if (IsBelowFolder(*realPath, realRoot_)) {
    FileStamp opened;
    std::optional<std::string> beneath = ReadLookedAtFile(path, [&] {
      return fs.ReadBeneath(realRoot_, PathBelowFolder(*realPath, realRoot_), path,
                            kMaxTextFileBytes, opened);
    });
    if (beneath) {
      if (!SameFileUnchanged(opened, stamp)) RaiseChangedSinceRead(path);
      stamp.attributes = opened.attributes;
      content = std::move(*beneath);
      read = true;
    }
  }
  if (!read) content = ReadTextFile(fs, path);
  return AddLoadedFile(run, fileName, std::move(content), stamp, std::move(*realPath));
}

std::int16_t TargetFileTable::CreateTargetFile(Run& run, const std::string& fileName,
                                               std::string content, std::uint32_t mode) {
  RunFileSystem& fs = run.fs();
  const std::string rootFolder = JoinCommandPath(run.GetRootPath(), "");
  CheckInsideRoot(run, rootFolder + fileName);
  if (realRoot_.empty()) realRoot_ = fs.RealPath(rootFolder);
  std::string blocked;
  std::optional<std::string> newPath = NewRealPath(fs, rootFolder, realRoot_, fileName, blocked);
  if (!newPath) {
    RaiseScriptError("Cmd", "File cannot be created, its folder is a file (" + blocked + ")");
  }
  std::string realPath = std::move(*newPath);
  if (!IsBelowFolder(realPath, realRoot_)) {
    RaiseScriptError("Cmd", "File is outside the root path (" + rootFolder + fileName + ")");
  }
  // Another spelling of a file this run creates already.
  if (const auto it = indexByNewPath_.find(realPath); it != indexByNewPath_.end()) {
    indexByName_.emplace(fileName, it->second);
    return it->second;
  }
  CheckRoomForAnotherFile(entries_.size());
  const auto index = static_cast<std::int16_t>(entries_.size());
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
          entry->name + " would be " + std::to_string(entry->content.size()) +
              " characters, more than the " + std::to_string(limit) + " that can be written"});
      throw IndexOverflowStop{};
    }
  }

  // The review sees the files exactly as the commit would write them; No writes none of them.
  const TargetFileOptions& options = run.options.For<TargetFileOptions>();
  if (run.options.writeTargetFiles && options.reviewBeforeWriting && !changed.empty()) {
    const InsertStatistics& stats = run.Get<InsertStatistics>();
    const RemoveStatistics& removals = run.Get<RemoveStatistics>();
    std::vector<WrittenTargetFile> toWrite;
    toWrite.reserve(changed.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const TargetFileEntry& entry = entries_[i];
      if (entry.modCount == 0) continue;
      toWrite.push_back(WrittenTargetFile{entry.name, entry.OriginalContent(), entry.content,
                                          stats.CountsOf(i).inserted, entry.created});
      toWrite.back().blocksRemoved = removals.CountsOf(i).removed;
    }
    ReviewQuestion review(toWrite);
    if (!AskUser(run.ui(), review)) RaiseCanceledByUser();
  }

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
      if (!IsBelowFolder(file.realPath, realRoot_)) {
        RaiseScriptError("Cmd", "File is outside the root path (" + path + ")");
      }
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
          WrittenTargetFile{entry->name, entry->OriginalContent(), entry->content, 0, entry->created});
    }
    options.onTargetFilesWritten(written);
  }
}

void CommitRunTargetFiles(Run& run) { run.Get<TargetFileTable>().CommitTargetFiles(run); }
