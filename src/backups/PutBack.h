#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backups/BackupManifest.h"
#include "backups/FolderOps.h"

/// A file whose original is to be put back from its backup.
struct PutBackItem {
  FolderHandle folder = -1;        // the project folder that holds the file
  std::string fileName;            // its name there
  std::string tempName;            // the name the restored file is written under first
  FolderHandle backupFolder = -1;  // the backup folder
  std::string backupName;          // the original's name below it ("files/..." and the name)
  BackupKind kind = BackupKind::kLink;
  FileStamp like;                            // the permissions and owner the restored file gets
  std::optional<std::string_view> original;  // the original content when it is at hand
  std::string shown;                         // the file's name in messages
};

/// Puts the originals back: each written (or linked) beside its file, one flush, then renamed
/// over it; a file with other hard links is rewritten in place. Then each folder is flushed.
/// Never raises; returns the shown names of the files that could not be put back.
std::vector<std::string> PutBackOriginals(FolderOps& fs, const std::vector<PutBackItem>& items);
