/*
 * Finds who holds an exclusive flock by matching device and inode in /proc/locks, then reads that
 * process's status for its user. The two reads are separate, so the process may have ended in
 * between; the answer then gives its number alone.
 */
#include "backups/FlockHolder.h"

#include <pwd.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// A file that cannot be opened reads as empty, which the callers take as no holder or no owner.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The name of the user whose process that is, from the real user id in its status.
std::string OwnerOf(long pid) {
  std::istringstream status(ReadWhole("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  while (std::getline(status, line)) {
    unsigned long uid = 0;
    if (std::sscanf(line.c_str(), "Uid: %lu", &uid) != 1) continue;
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(static_cast<uid_t>(uid), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr) {
      return found->pw_name;
    }
    // A user id without an account entry is still told, as its number.
    return "id " + std::to_string(uid);
  }
  return "";
}

}  // namespace

long FlockHolderIn(const std::string& locks, unsigned major, unsigned minor, unsigned long inode) {
  std::istringstream lines(locks);
  std::string line;
  while (std::getline(lines, line)) {
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiter's line has "->" after the
    // number and holds nothing.
    char kind[16] = {};
    char access[16] = {};
    long pid = 0;
    unsigned lineMajor = 0;
    unsigned lineMinor = 0;
    unsigned long lineInode = 0;
    // Device numbers are hexadecimal, the inode decimal: "08:01:5678" gives 8, 1 and 5678. On a
    // waiter's line "->" shifts the fields, %ld meets "WRITE", and the count falls short of 6.
    if (std::sscanf(line.c_str(), "%*d: %15s %*s %15s %ld %x:%x:%lu", kind, access, &pid,
                    &lineMajor, &lineMinor, &lineInode) != 6) {
      continue;
    }
    // Shared flocks are listed as READ and passed over.
    if (std::string(kind) != "FLOCK" || std::string(access) != "WRITE") continue;
    if (lineMajor == major && lineMinor == minor && lineInode == inode) return pid;
  }
  return 0;
}

std::string FlockHolder(dev_t device, ino_t inode) {
  const long pid = FlockHolderIn(ReadWhole("/proc/locks"), ::major(device), ::minor(device),
                                 static_cast<unsigned long>(inode));
  if (pid <= 0) return "";
  const std::string owner = OwnerOf(pid);
  return "process " + std::to_string(pid) + (owner.empty() ? "" : " of user " + owner);
}
