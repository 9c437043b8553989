// The folder operations of the real file system: everything a commit does, relative to folders
// opened beneath a root, so that no link or rename done meanwhile can send a write elsewhere.
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "backups/DiskFolderOps.h"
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
