// The folder operations of the real file system: everything a commit does, relative to folders
// opened beneath a root, so that no link or rename done meanwhile can send a write elsewhere.
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "backups/DiskFolderOps.h"
#include "backups/FlockHolder.h"
#include "interpreter/DiskFileSystem.h"
#include "interpreter/FileFailures.h"
#include "interpreter/ScriptError.h"
#include "interpreter/TextFile.h"

namespace {

[[noreturn]] void Raise(const std::string& action, const std::string& name, int err) {
  RaiseFileError(action, name, err);
}

// Writes all of the text to the open file; false with errno set when that fails.
bool WriteFully(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A commit keeps each folder it works in open until its end; one that changes files in more
// folders than the usual limit of 1024 open files may use as many as the system allows.
bool RaiseDescriptorLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return false;
  limit.rlim_cur = limit.rlim_max;
  return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// Who this program runs as, asked once: it does not change its ids.
const uid_t kMyUser = ::geteuid();
const gid_t kMyGroup = ::getegid();

}  // namespace

FolderHandle DiskFolderOps::OpenFolder(const std::string& base, const std::string& relative) {
  int baseFd = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (baseFd < 0 && errno == EMFILE && RaiseDescriptorLimit()) {
    baseFd = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  if (baseFd < 0) Raise("Opening", base, errno);
  open_how how{};
  how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  const char* name = relative.empty() ? "." : relative.c_str();
  int fd = -1;
  errno = ENOSYS;
  if (useOpenat2) fd = static_cast<int>(::syscall(SYS_openat2, baseFd, name, &how, sizeof how));
  if (fd < 0 && (errno == ENOSYS || errno == EPERM)) {
    const int pathFd = OpenBeneathByNames(baseFd, relative);
    fd = pathFd < 0 ? -1 : ::openat(pathFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (pathFd >= 0) {
      const int err = errno;
      ::close(pathFd);
      errno = err;
    }
  }
  const int err = errno;
  ::close(baseFd);
  if (fd < 0) Raise("Opening", relative, err);
  return fd;
}

void DiskFolderOps::CloseFolder(FolderHandle folder) noexcept {
  if (folder >= 0) ::close(folder);
}

std::optional<FileStamp> DiskFolderOps::StampAt(FolderHandle folder, const std::string& name) {
  struct stat st {};
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return std::nullopt;
    Raise("Opening", name, errno);
  }
  return StampFromStat(st);
}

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

std::string DiskFolderOps::ReadAt(FolderHandle folder, const std::string& name) {
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) Raise("Reading", name, errno);
  std::string content;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    if (static_cast<std::uint64_t>(st.st_size) > kMaxTextFileBytes) {
      ::close(fd);
      RaiseFileTooLarge(name, kMaxTextFileBytes);
    }
    content.reserve(static_cast<std::size_t>(st.st_size) + 1);  // the end shows in the first read
  }
  const int err = ReadToEnd(fd, content, kMaxTextFileBytes);
  if (err != 0) {
    ::close(fd);
    if (err == EFBIG) RaiseFileTooLarge(name, kMaxTextFileBytes);
    Raise("Reading", name, err);
  }
  ::close(fd);
  return content;
}

void DiskFolderOps::CreateFileAt(FolderHandle folder, const std::string& name,
                                  std::string_view text, const FileStamp& like) {
  // Created for this user alone; the permissions come last, when the content is complete.
  const int fd =
      ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) Raise("Writing", name, errno);
  int err = WriteFully(fd, text) ? 0 : errno;
  // Owner first: changing it may clear the set-id bits that the mode then puts back. Only root
  // may give a file away; otherwise the file keeps our owner, as a rewrite would.
  if (err == 0 && (like.owner != kMyUser || like.group != kMyGroup)) {
    [[maybe_unused]] const int givenAway = ::fchown(fd, like.owner, like.group);
  }
  if (err == 0 && ::fchmod(fd, like.mode & 07777) != 0) err = errno;
  // The write-back is left to the one flush of the commit: starting it here for each file (with
  // sync_file_range) made a commit of 10,000 files twice as slow to write them.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlinkat(folder, name.c_str(), 0);
    Raise("Writing", name, err);
  }
}

void DiskFolderOps::OverwriteAt(FolderHandle folder, const std::string& name,
                                 std::string_view text) {
  const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) Raise("Writing", name, errno);
  int err = 0;
  if (::ftruncate(fd, 0) != 0) err = errno;
  if (err == 0 && !WriteFully(fd, text)) err = errno;
  if (err == 0) err = FlushFile(fd);
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) Raise("Writing", name, err);
}

int DiskFolderOps::FlushFile(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

void DiskFolderOps::LinkAt(FolderHandle fromFolder, const std::string& from, FolderHandle toFolder,
                            const std::string& to) {
  if (::linkat(fromFolder, from.c_str(), toFolder, to.c_str(), 0) != 0) {
    Raise("Linking", from, errno);
  }
}

void DiskFolderOps::RenameAt(FolderHandle fromFolder, const std::string& from,
                              FolderHandle toFolder, const std::string& to) {
  if (::renameat(fromFolder, from.c_str(), toFolder, to.c_str()) != 0) {
    Raise("Replacing", to, errno);
  }
}

void DiskFolderOps::RemoveAt(FolderHandle folder, const std::string& name) {
  if (::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) Raise("Removing", name, errno);
}

void DiskFolderOps::MakeFolderAt(FolderHandle folder, const std::string& name) {
  if (::mkdirat(folder, name.c_str(), 0700) != 0) Raise("Creating", name, errno);
}

void DiskFolderOps::MakeFolderLikeAt(FolderHandle folder, const std::string& name,
                                      const FileStamp& like) {
  // Made for this user alone, then given its owner and its mode, as CreateFileAt does: nobody
  // else sees it with permissions it was not meant to have.
  if (::mkdirat(folder, name.c_str(), 0700) != 0) Raise("Creating", name, errno);
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  int err = fd < 0 ? errno : 0;
  if (err == 0 && (like.owner != ::geteuid() || like.group != ::getegid())) {
    [[maybe_unused]] const int givenAway = ::fchown(fd, like.owner, like.group);
  }
  if (err == 0 && ::fchmod(fd, like.mode & 07777) != 0) err = errno;
  if (fd >= 0) ::close(fd);
  if (err != 0) {
    ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    Raise("Creating", name, err);
  }
}

void DiskFolderOps::RemoveFolderAt(FolderHandle folder, const std::string& name) {
  if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
    Raise("Removing", name, errno);
  }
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

std::vector<FolderItem> DiskFolderOps::ListFolder(FolderHandle folder) {
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Raise("Listing", ".", errno);
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    const int err = errno;
    ::close(fd);
    Raise("Listing", ".", err);
  }
  std::vector<FolderItem> items;
  // The end of the list and a failure both come as null; only a failure sets errno.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat st {};
      isFolder =
          ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    }
    items.push_back(FolderItem{name, isFolder});
    errno = 0;
  }
  const int err = errno;
  ::closedir(dir);
  if (err != 0) Raise("Listing", ".", err);
  return items;
}

void DiskFolderOps::SyncFileAt(FolderHandle folder, const std::string& name) {
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) Raise("Flushing", name, errno);
  const int err = FlushFile(fd);
  ::close(fd);
  if (err != 0) Raise("Flushing", name, err);
}

void DiskFolderOps::SyncFolder(FolderHandle folder) {
  if (::fsync(folder) != 0) Raise("Flushing", ".", errno);
}

void DiskFolderOps::SyncFileSystem(FolderHandle folder) {
  if (::syncfs(folder) != 0) Raise("Flushing", ".", errno);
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

void DiskFolderOps::UnlockFile(int lock) noexcept {
  if (lock >= 0) ::close(lock);
}

std::string DiskFolderOps::LockHolderAt(FolderHandle folder, const std::string& name) {
  struct stat st {};
  if (::fstatat(folder, name.empty() ? "." : name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return "";
  }
  return FlockHolder(st.st_dev, st.st_ino);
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
