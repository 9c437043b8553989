#pragma once

#include <compare>
#include <cstdint>

/// Which file a path names: two paths with equal identities name one file on disk, whatever
/// their spelling (separators, letter case on a case-insensitive file system, hard links).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  auto operator<=>(const FileIdentity&) const = default;
};

/// What a path names, links followed.
enum class FileKind {
  kMissing,  // nothing, or a link that leads nowhere
  kRegular,  // a regular file
  kOther,    // a folder, a FIFO, a device, a socket, or a loop of links
};

/// What the commit compares to know that a file is still the one that was read: the same file
/// (identity), not written since (size, modification time, and the change time, which a
/// program that puts the modification time back cannot set).
struct FileStamp {
  FileIdentity identity;
  std::uint64_t size = 0;
  std::int64_t mtimeNs = 0;   // modification time in nanoseconds since the epoch
  std::int64_t ctimeNs = 0;   // status change time in nanoseconds since the epoch
  std::uint32_t mode = 0;     // permission bits, set-id and sticky bits included
  std::uint32_t owner = 0;    // user id
  std::uint32_t group = 0;    // group id
  std::uint64_t links = 1;    // hard links to the file
  // Whether the file has extended attributes (ACLs, security labels) that a new text must take
  // over: known where the file was read through an open descriptor, else looked up when needed.
  // Setting one changes the change time, so what was found holds while the stamp does.
  enum class Attributes : std::uint8_t { kUnknown, kNone, kSome };
  Attributes attributes = Attributes::kUnknown;
};

/// Whether two stamps show one file with the same content as far as the file system can tell.
inline bool SameFileUnchanged(const FileStamp& a, const FileStamp& b) {
  return a.identity == b.identity && a.size == b.size && a.mtimeNs == b.mtimeNs &&
         a.ctimeNs == b.ctimeNs;
}
