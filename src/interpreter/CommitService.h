#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/FileStamp.h"

/// What a commit does with one file.
enum class ChangeKind {
  kReplace,  // an existing file gets the new content
  kCreate,   // a new file is made with the new content, and the folders it needs on the way
  kRemove,   // an existing file is removed (a restore of a file that a run created)
};

/// One file that a commit replaces, creates or removes.
struct FileChange {
  std::string path;             // as messages show it: the root path, a backslash and the name
  std::string folder;           // the folder that holds the file, relative to the real root ("/"
                                // between names, "" for the root itself), links resolved
  std::string fileName;         // the file's own name in that folder
  FileStamp readStamp;          // the file as it was when its content was read (not kCreate)
  std::string_view oldContent;  // the content read ("" for kCreate)
  std::string_view newContent;  // the content to write ("" for kRemove)
  ChangeKind kind = ChangeKind::kReplace;
  std::uint32_t mode = 0;  // kCreate: the permission bits asked for; the umask is taken off
  // The kind of change that a commit service keeps in its backup, by the name it knows it by,
  // where another than `kind` implies is wanted: "" for the usual one.
  std::string_view effect = {};
};

/// Everything one commit writes, and what its backup records of the run.
struct CommitRequest {
  std::string rootPath;     // as the run was given it (or "" for "?"), for messages
  std::string realRoot;     // the root folder with every link resolved, in the system's form
  std::string cmdFilePath;  // the command file of the run
  std::string procName;     // the procedure of the run
  std::vector<FileChange> files;
  // Folders (relative to the real root, "/" between names) removed once the commit is done,
  // deepest first, each only when it is empty then: those a restored run had created.
  std::vector<std::string> foldersToRemove;
  // What the run changed outside the files, each as the statement that would take it back,
  // for the record of its changes: an undo names them and leaves them as they are.
  std::vector<std::string> outsideChanges;
};

/// The run-wide state (Run::Get) where a command that changes something outside the files
/// (AddField's column) leaves the statement that would take it back, for the commit's record.
struct ChangesOutsideFiles {
  std::vector<std::string> takeBack;
};

/// Replaces target files all or nothing and keeps what a later restore needs. The front end
/// chooses the implementation and what it writes with; the run reaches it through its services.
class CommitService {
 public:
  virtual ~CommitService() = default;

  /// Replaces every file of the request with its new content. When it raises, every file is as
  /// it was (the description says so). Returns the name of the backup kept of the originals, or
  /// "" when the service keeps none.
  virtual std::string CommitFiles(const CommitRequest& request) = 0;

  /// Makes this program the only writer below the real root until ReleaseRoot, so that no other
  /// run or restore changes a file between its read and the commit; waits for another that
  /// holds it. Raises when the wait gives up. A root that cannot be held for another reason (a
  /// store that cannot be written) is left for the commit to report. Holding it twice is once.
  virtual void HoldRoot(const std::string& realRoot) { (void)realRoot; }

  /// Lets other programs write below the root again.
  virtual void ReleaseRoot() noexcept {}

  /// What the last commit has to tell beyond its success (a file that lost its other names),
  /// one line each.
  virtual std::vector<std::string> CommitNotes() const { return {}; }
};
