// What the real file system allows and how programs keep out of each other's way there: the
// locks of the store (flock), the check of permissions, the extended attributes a copy keeps, and
// the store's own folders by path.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

#include "backups/DiskFolderOps.h"
#include "backups/FlockHolder.h"
#include "interpreter/FileFailures.h"

namespace {

[[noreturn]] void Raise(const std::string& action, const std::string& name, int err) {
  RaiseFileError(action, name, err);
}

}  // namespace

int DiskFolderOps::WriteRefusalAt(FolderHandle folder, const std::string& name) {
  return ::faccessat(folder, name.empty() ? "." : name.c_str(), W_OK,
                     AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0
             ? 0
             : errno;
}

void DiskFolderOps::CopyAttributesAt(FolderHandle fromFolder, const std::string& from,
                                      FolderHandle toFolder, const std::string& to) {
  // Most files have none: one look, by the folder's own name in /proc, tells, without opening.
  const std::string fromPath = "/proc/self/fd/" + std::to_string(fromFolder) + "/" + from;
  ssize_t size = ::llistxattr(fromPath.c_str(), nullptr, 0);
  if (size == 0 || (size < 0 && (errno == ENOTSUP || errno == ENODATA))) return;
  const int source = ::openat(fromFolder, from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (source < 0) Raise("Writing", to, errno);
  const int target = ::openat(toFolder, to.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (target < 0) {
    const int err = errno;
    ::close(source);
    Raise("Writing", to, err);
  }
  int err = 0;
  std::string names;
  for (int attempt = 0; attempt < 4; ++attempt) {
    size = ::flistxattr(source, nullptr, 0);
    if (size < 0) break;
    names.resize(static_cast<std::size_t>(size));
    size = ::flistxattr(source, names.data(), names.size());
    if (size >= 0 || errno != ERANGE) break;  // grew meanwhile: asked again
  }
  if (size < 0) {
    err = errno == ENOTSUP ? 0 : errno;
    names.clear();
  } else {
    names.resize(static_cast<std::size_t>(size));
  }
  for (std::size_t at = 0; err == 0 && at < names.size();) {
    const std::string name(names.c_str() + at);
    at += name.size() + 1;
    std::string value;
    ssize_t length = ::fgetxattr(source, name.c_str(), nullptr, 0);
    if (length >= 0) {
      value.resize(static_cast<std::size_t>(length));
      length = ::fgetxattr(source, name.c_str(), value.data(), value.size());
    }
    const bool set = length >= 0 && ::fsetxattr(target, name.c_str(), value.data(),
                                                static_cast<std::size_t>(length), 0) == 0;
    // The user's attributes and the ACLs decide who may do what with the file and must come
    // along; what only the system or an administrator may set (security.*, trusted.*) is kept
    // where this process may set it, as cp --preserve=all does.
    const bool needed = name.rfind("user.", 0) == 0 || name.rfind("system.", 0) == 0;
    if (!set && needed) err = errno;
  }
  ::close(source);
  ::close(target);
  if (err != 0) Raise("Writing", to, err);
}

void DiskFolderOps::MakeFolders(const std::string& path) {
  std::string partial;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    partial = path.substr(0, end);
    start = end + 1;
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) Raise("Creating", partial, errno);
  }
}

int DiskFolderOps::LockFileAt(FolderHandle folder, const std::string& name, bool exclusive,
                               bool wait) {
  // A folder is locked through a description of its own: the lock goes with the last close.
  const int fd = name.empty() ? ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                              : ::openat(folder, name.c_str(),
                                         O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) Raise("Locking", name.empty() ? "." : name, errno);
  const int operation = (exclusive ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB);
  while (::flock(fd, operation) != 0) {
    if (errno == EINTR) continue;
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return -1;
    Raise("Locking", name.empty() ? "." : name, err);
  }
  return fd;
}

std::string DiskFolderOps::LockHolderAt(FolderHandle folder, const std::string& name) {
  struct stat st {};
  if (::fstatat(folder, name.empty() ? "." : name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return "";
  }
  return FlockHolder(st.st_dev, st.st_ino);
}

void DiskFolderOps::UnlockFile(int lock) noexcept {
  if (lock >= 0) ::close(lock);
}

void DiskFolderOps::WriteLockNote(int lock, const std::string& text) {
  if (::ftruncate(lock, 0) != 0) Raise("Locking", ".", errno);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::pwrite(lock, text.data() + done, text.size() - done,
                               static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Raise("Locking", ".", errno);
    done += static_cast<std::size_t>(n);
  }
}
