/*
 * Fills the backup folder with the originals, as hard links where allowed and as copies otherwise.
 * The constructor starts KeepAll, on a thread or at once; a failure there sets failed_, which the
 * writer of new files can poll, and on a thread it reaches the caller through the future that
 * Finish reads. Folders are made first because the originals' backup names lie below them.
 */
#include "backups/KeptOriginals.h"

#include <cerrno>

#include "backups/BackupStore.h"
#include "backups/CommitThreads.h"
#include "interpreter/FileFailures.h"
#include "interpreter/ScriptError.h"

KeptOriginals::KeptOriginals(FolderOps& fs, FolderHandle backupTop, const std::string& backupPath,
                             std::vector<std::string> folders,
                             std::vector<OriginalToKeep> originals)
    : fs_(fs),
      backupTop_(backupTop),
      backupPath_(backupPath),
      folders_(std::move(folders)),
      originals_(std::move(originals)) {
  // Where it is kept here, a failure is raised at once, before any new file is written.
  keeping_ = StartOnThreadOrHere(fs_.AllowsConcurrentCalls(), [this] { return KeepAll(); });
}

KeptOriginals::~KeptOriginals() {
  // Finish empties the future, so this waits only if it was not called; KeepAll uses the members
  // and must end before they go.
  if (keeping_.valid()) keeping_.wait();
}

std::vector<bool> KeptOriginals::Finish() { return keeping_.get(); }

std::vector<bool> KeptOriginals::KeepAll() {
  try {
    for (const std::string& folder : folders_) {
      try {
        fs_.MakeFolderAt(backupTop_, folder);
      } catch (const PlatformError& failure) {
        if (failure.source() != "FileSystem" || failure.code() <= 0) throw;
        RaiseFileError("Writing", backupPath_, failure.code());
      }
    }
    std::vector<bool> copied(originals_.size(), false);
    for (std::size_t i = 0; i < originals_.size(); ++i) {
      const OriginalToKeep& o = originals_[i];
      const std::string fileName(o.fileName);
      const std::string backupName(o.backupName);
      try {
        if (o.linkFirst) {
          try {
            fs_.LinkAt(o.folder, fileName, backupTop_, backupName);
            // Leaves copied[i] false, which tells the caller that the backup is a link.
            continue;
          } catch (const PlatformError& failure) {
            // Only EXDEV falls through to the copy; any other link failure goes to the outer
            // handler and is raised as "Backing up".
            if (failure.code() != EXDEV) throw;  // else the store is on another file system
          }
        }
        fs_.CreateFileAt(backupTop_, backupName, o.content, PrivateFileStamp());
        copied[i] = true;
      } catch (const PlatformError& failure) {
        if (failure.source() != "FileSystem" || failure.code() <= 0) throw;
        RaiseFileError("Backing up", std::string(o.shown), failure.code());
      }
    }
    return copied;
  } catch (...) {
    failed_.store(true, std::memory_order_relaxed);
    throw;
  }
}
