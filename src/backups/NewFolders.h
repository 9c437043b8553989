#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "backups/OpenFolders.h"
#include "backups/FolderOps.h"

/// The bits that the process's umask takes away from what it creates (022 where it cannot be
/// read).
std::uint32_t ProcessUmask();

/// The permissions of a folder that a commit creates in the project: those of the folder it is
/// created in (its set-group-id bit included, its sticky bit not), less the umask, and always
/// readable, writable and searchable by this user, who puts files into it.
std::uint32_t NewFolderMode(std::uint32_t parentMode, std::uint32_t umask);

/// A folder that a commit makes before the files it creates.
struct FolderToMake {
  std::string relative;  // below the real root, "/" between names
  std::string parent;    // the relative name of the folder it is made in
  std::string name;      // its own name there
  FileStamp like;        // the permissions, owner and group it gets
};

/// What a new file in `folder` (relative to the project's base) needs: the folders on the way
/// that do not exist yet, added to `plan` (parents first) unless an earlier file planned them,
/// and the stamp of the nearest folder that exists, whose owner and group the new ones take.
/// Raises the file system's failure when a name on the way is not a folder; `existing` is the
/// relative name of that nearest folder.
FileStamp PlanFolders(FolderOps& fs, OpenFolders& project, const std::string& folder,
                      std::uint32_t umask, std::vector<FolderToMake>& plan,
                      std::string& existing);
