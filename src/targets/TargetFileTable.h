#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "interpreter/PartBag.h"
#include "interpreter/RunFileSystem.h"
#include "search/KnownForms.h"
#include "targets/TargetIndex.h"

class Run;

/// One target file held in memory during a run.
struct TargetFileEntry {
  std::int32_t modCount = 0;  // changes made by the run's statements; the commit writes entries
                              // above 0
  std::string name;           // relative to the root path, as the statement that first named
                              // the file gave it
  std::string content;        // the whole text with every change of the run applied

  /// The text as read, so that the commit and a front end can show the changes.
  const std::string& OriginalContent() const { return modCount > 0 ? originalContent_ : content; }

  // A file that is not on disk yet: the run creates it (CopyFile), with these permission bits
  // less the umask, and the folders it needs. Its text as read is empty.
  bool created = false;
  std::uint32_t createMode = 0;

  /// Puts a changed text in place of the content and counts the change. The text as read is
  /// kept from the first change on, moved rather than copied.
  void ReplaceContent(std::string changed);

  /// Gives the entry back the text as read and forgets every change: the commit leaves the
  /// file alone. Not for a created entry.
  void RevertToOriginal();

  /// Appends to the content and counts the change; the first change keeps a copy of the text as
  /// read.
  void AppendToContent(std::string_view tail);

  /// The content to be changed in place, the change counted; the first change keeps a copy of
  /// the text as read.
  std::string& ChangeInPlace();

  // What the duplicate test learns of the content, by modCount as the version.
  KnownForms forms;

 private:
  std::string originalContent_;  // once modCount is above 0; until then the content is that text
};

/// A file that the commit wrote, or would have written in a dry run. The texts belong to the
/// table and stay valid until the next run starts.
struct WrittenTargetFile {
  std::string_view name;        // as the statement that first named the file gave it
  std::string_view oldContent;  // as read at the first use
  std::string_view newContent;  // as written
  bool created = false;  // not on disk before: the commit creates it (oldContent is "")
  // What the commands did to it, each by its own type (the report parts' fileParts), for the
  // review; empty in what onTargetFilesWritten is handed.
  PartBag parts = {};
  std::string validationFailure = {};  // why its validator did not pass; "" when it did or had none
};

/// The target files of a run, in the order in which they were first named: run.Get<
/// TargetFileTable>(), made afresh for each run. A file on disk is
/// one entry however many spellings name it, so that no statement's change is lost.
class TargetFileTable {
 public:
  /// Removes every entry.
  void ResetTargetFiles();

  /// Closes what the loads keep open below the root once the run is over; the entries stay.
  void RunEnded();

  /// The index of the entry known under exactly `fileName`, or -1.
  TargetIndex FindTargetFile(const std::string& fileName) const;

  /// Makes the file root path + "\" + fileName known under `fileName` and returns its index: the
  /// entry of the same file on disk when another name already loaded it, else a new entry read
  /// from the file. Raises "Cmd": "File is outside the root path (%s)" (tested first, so that
  /// it says nothing of whether such a file exists), "File does not exist (%s)" and "File is not
  /// a regular file (%s)" with the full path, and "Too many target files ..." beyond
  /// the run's maxTargetFiles, when it has one; a file larger than kMaxTextFileBytes is not read but raises "File is
  /// larger than 1 GiB (%s)". A missing file that an entry creates is that entry.
  TargetIndex LoadTargetFile(Run& run, const std::string& fileName);

  /// LoadTargetFile, except that a file that does not exist (and that no entry creates) becomes
  /// the entry CreateTargetFile makes of `content` and `mode`: whether it exists is asked once.
  TargetIndex LoadOrCreateTargetFile(Run& run, const std::string& fileName, std::string content,
                                      std::uint32_t mode);

  /// Makes the file root path + "\" + fileName, which does not exist, known under `fileName`
  /// with `content` as its text, and returns its index: the commit creates it, and the folders
  /// on its way, with `mode` less the umask. Later statements that name the same file, in any
  /// spelling, find this entry; when one creates that file already, it is returned unchanged.
  /// Raises as LoadTargetFile does for a name outside the root path
  /// and for too many files, and "Cmd": "File cannot be created, its folder is a file (%s)"
  /// when a name on the way is not a folder.
  TargetIndex CreateTargetFile(Run& run, const std::string& fileName, std::string content,
                                std::uint32_t mode);

  /// Writes back every changed entry through the run's CommitService, all or nothing, and keeps
  /// the name of its backup in run.lastBackupName. A content longer than run.maxTargetFileLength
  /// (unless 0) shows "Index Overflow", naming the file and its length, and throws
  /// IndexOverflowStop before anything is written. A failure leaves every target file as it was
  /// and propagates. With run.options.writeTargetFiles false nothing is written. With
  /// TargetFileOptions::reviewBeforeWriting the ReviewQuestion is asked first. Afterwards the
  /// files are handed to TargetFileOptions::onTargetFilesWritten.
  void CommitTargetFiles(Run& run);

  TargetFileEntry& operator[](TargetIndex index) { return entries_[index]; }
  const TargetFileEntry& operator[](TargetIndex index) const { return entries_[index]; }
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<TargetFileEntry> entries_;
  std::unordered_map<std::string, TargetIndex> indexByName_;  // every spelling used so far
  std::map<FileIdentity, TargetIndex> indexByFile_;           // the file on disk of each entry
  std::map<std::string, TargetIndex> indexByNewPath_;  // the real path each created entry gets
  // Where each entry's file is and how it was when read, by entry index, for the commit.
  struct LoadedFile {
    FileStamp stamp;       // taken just before the read
    std::string realPath;  // every link resolved, in the system's form
  };
  std::vector<LoadedFile> loaded_;
  std::string realRoot_;  // the root folder with every link resolved, once per run
  std::unique_ptr<BeneathReader> reader_;  // below realRoot_, while the run reads files
  bool readerTried_ = false;

  // What LoadOrCreateTargetFile makes of a file that does not exist.
  struct NewFile {
    std::string content;
    std::uint32_t mode;
  };
  // The load of both, `create` null for LoadTargetFile.
  TargetIndex Load(Run& run, const std::string& fileName, NewFile* create);
  // Opens the reader below the real root once per run; false where the file system has none.
  bool OpenReader(Run& run);
  // What the path names, and for a regular file its stamp and its names below the real root
  // ("/" between them): by the reader where the names are plain, else the long way.
  FileKind LookAt(Run& run, const std::string& fileName, const std::string& path,
                  FileStamp& stamp, std::string& relative);
  // The one read of a target file, beneath the real root; `stamp` must still be the file's.
  std::string ReadBelowRoot(Run& run, const std::string& relative, const std::string& path,
                            FileStamp& stamp);
  // The entry of a file this run creates that `fileName` names too, or -1.
  TargetIndex FindCreatedFile(Run& run, const std::string& fileName);
  // A new entry for a file that was read.
  TargetIndex AddLoadedFile(Run& run, const std::string& fileName, std::string content,
                             const FileStamp& stamp, std::string realPath);

  // The checks of LoadTargetFile that come before the file is looked at: inside the root (the
  // resolved path when there is one), and the root held for the commit.
  std::optional<std::string> CheckInsideRoot(Run& run, const std::string& path);
};

/// The commit of the run's target file table, as the step that ends a run.
void CommitRunTargetFiles(Run& run);
