/*
 * Ties the hold on a project's root to the lifetime of one object. ReadManifest refuses a backup
 * still under way, and the destructor releases the root once HoldRoot was called, even if that
 * call raised.
 */
#include "backups/OpenedBackup.h"

#include <cstring>

#include "backups/JournalledCommit.h"
#include "interpreter/PathNames.h"

OpenedBackup::OpenedBackup(FolderOps& fs, const BackupStore& store, CommitService& commit,
                           const std::string& name)
    : fs_(fs),
      store_(store),
      commit_(commit),
      name_(name),
      folder_(JoinPath(store.folder(), name)) {}

OpenedBackup::~OpenedBackup() {
  if (held_) commit_.ReleaseRoot();
}

BackupManifest OpenedBackup::ReadManifest() const {
  BackupManifest m = store_.ReadManifest(fs_, name_);
  if (store_.StateOf(fs_, name_) == BackupState::kUnderWay) {
    throw PlatformError("Backup", "The run of backup " + name_ + " has not finished", 0);
  }
  return m;
}

void OpenedBackup::HoldRoot(const std::string& realRoot) {
  held_ = true;
  commit_.HoldRoot(realRoot);
}

void RaiseReadFailure(const PlatformError& failure, const std::string& reading) {
  // A bare throw raises the exception being handled, so this must run inside a catch block.
  if (failure.source() != "FileSystem" || failure.code() <= 0) throw;
  throw PlatformError(
      "FileSystem",
      "Reading failed (" + reading + "): " + std::strerror(failure.code()) + kNoFileChanged,
      failure.code());
}
