#pragma once

#include <sys/types.h>

#include <string>

/// Who holds the exclusive flock of the file (device, inode), from the system's list of locks,
/// which every user may read: "process N of user U" (or "process N" where its owner cannot be
/// named); empty when no one does or the list cannot be read.
std::string FlockHolder(dev_t device, ino_t inode);

/// The holder named in the text of the system's list of locks (/proc/locks), as FlockHolder
/// finds it: the process id, 0 when none holds the file.
long FlockHolderIn(const std::string& locks, unsigned major, unsigned minor, unsigned long inode);
