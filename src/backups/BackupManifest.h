#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// How the original of a file is kept in its backup.
enum class BackupKind {
  kLink,     // a second name of the original file; the commit renamed a new file over it
  kCopy,     // a copy (the backup folder is on another file system); renamed over as well
  kInPlace,  // a copy; the file has other hard links and was rewritten in place
  kCreated,  // none: the run created the file (its old hash is empty)
  kRemoved,  // a second name of the file, or a copy; the run removed it (its new hash is empty)
};

/// One file of a backup.
struct BackupEntry {
  std::string relative;    // below the root, "/" between names
  std::uint32_t mode = 0;  // permission bits of the original
  std::string oldHash;     // SHA-256 of the original content, hexadecimal; "" for kCreated
  std::string newHash;     // SHA-256 of the content the run wrote; "" for kRemoved
  BackupKind kind = BackupKind::kLink;
};

/// A folder that the run created for the files it created.
struct CreatedFolder {
  std::string relative;    // below the root, "/" between names
  std::uint32_t mode = 0;  // the permission bits it was given
};

/// What a backup folder records of the run that made it.
struct BackupManifest {
  std::string realRoot;     // the root folder, links resolved, in the system's form
  std::string rootPath;     // the root path as the run was given it
  std::string cmdFilePath;  // the command file
  std::string procName;     // the procedure
  std::string time;         // local time of the commit, "YYYY-MM-DD HH:MM:SS"
  std::string tempTag;      // the mark in the names of the run's temporary files
  std::vector<BackupEntry> files;
  std::vector<CreatedFolder> createdFolders;  // parents before the folders inside them
};

/// The manifest as the text stored in the backup folder.
std::string FormatManifest(const BackupManifest& manifest);

/// The manifest from its stored text; without `withFiles` only what precedes the list of files.
/// Raises a PlatformError ("Backup") naming `name` when the text is not a manifest.
BackupManifest ParseManifest(const std::string& text, const std::string& name,
                             bool withFiles = true);

/// ParseManifest of the manifest that a commit writes before its hashes are made: "-" in place
/// of every hash.
BackupManifest ParseEarlyManifest(const std::string& text, const std::string& name);

/// The name of the temporary file that the commit of a manifest writes beside the file of
/// `entryIndex`, whose own name is `fileName`; cut so that it stays within 255 bytes.
std::string TempFileName(const std::string& fileName, const std::string& tempTag,
                         std::size_t entryIndex);
