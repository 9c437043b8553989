#include "interpreter/DiskFileSystem.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "interpreter/FileFailures.h"
#include "interpreter/PathNames.h"
#include "interpreter/ScriptError.h"
#include "search/TextRoom.h"

namespace {

// The absolute path with every link, "." and ".." resolved; nullopt with errno set when the
// system cannot resolve it.
std::optional<std::string> ResolvedPath(const std::string& path) {
  char* resolved = ::realpath(NativePath(path).c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string result(resolved);
  std::free(resolved);
  return result;
}

// As the system follows links before it gives up: beyond this many, a path is a loop.
constexpr int kMaxLinksFollowed = 40;

// What a link holds, or nothing when it cannot be read.
std::optional<std::filesystem::path> LinkTarget(const std::filesystem::path& link) {
  std::error_code ec;
  std::filesystem::path target = std::filesystem::read_symlink(link, ec);
  if (ec) return std::nullopt;
  return target;
}

// The absolute path with every link, "." and ".." resolved as far as the path exists, and the
// rest normalised by its names. A link is followed even where what it names does not exist, so
// that a link leading out of a folder is out of it whether or not its target exists. A part
// that cannot be examined (a folder without permission) is taken by its names too rather than
// reported: a failure here would tell a command file that something exists there.
std::filesystem::path ResolvedAsFarAsExists(const std::string& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(NativePath(path), ec);
  if (ec) absolute = NativePath(path);  // no working folder: judged by its names alone
  // The names still to walk, the next one first; a link puts its own names in front.
  const std::filesystem::path relative = absolute.relative_path();
  std::vector<std::filesystem::path> names(relative.begin(), relative.end());
  std::reverse(names.begin(), names.end());
  std::filesystem::path resolved = absolute.root_path();
  const auto byNames = [&](std::filesystem::path rest) {
    for (; !names.empty(); names.pop_back()) {
      if (!names.back().empty()) rest /= names.back();  // no empty last name for a separator
    }
    return rest.lexically_normal();
  };
  for (int links = 0; !names.empty();) {
    const std::filesystem::path name = names.back();
    names.pop_back();
    if (name.empty() || name == ".") continue;
    // What is resolved so far holds no link, so its parent is the real one.
    if (name == "..") {
      resolved = resolved.parent_path();
      continue;
    }
    const std::filesystem::path next = resolved / name;
    struct stat st {};
    if (::lstat(next.c_str(), &st) != 0) return byNames(next);
    if (!S_ISLNK(st.st_mode)) {
      resolved = next;
      continue;
    }
    const std::optional<std::filesystem::path> target = LinkTarget(next);
    if (!target || ++links > kMaxLinksFollowed) return byNames(next);
    if (target->is_absolute()) resolved = target->root_path();
    const std::filesystem::path targetNames = target->relative_path();
    for (auto it = targetNames.end(); it != targetNames.begin();) names.push_back(*--it);
  }
  return resolved;  // never with an empty last name: a separator at the end adds none
}

}  // namespace

std::filesystem::path NativePath(const std::string& path) {
  std::string native = path;
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return std::filesystem::path(native);
}

int ReadToEnd(int fd, std::string& content, std::uint64_t maxBytes) {
  // Straight into the text, in the room reserved for the size the file had (and one byte more,
  // so that its end shows in the same call): no second buffer, one read for most files.
  std::size_t used = content.size();
  content.resize(std::max(content.capacity(), used + 1));
  for (;;) {
    if (used == content.size()) content.resize(used + std::max<std::size_t>(used / 2, 1 << 16));
    const ssize_t n = ::read(fd, content.data() + used, content.size() - used);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      const int err = n == 0 ? 0 : errno;
      content.resize(used);
      return err;
    }
    used += static_cast<std::size_t>(n);
    // A file that grows while it is read stops at the limit too.
    if (used > maxBytes) {
      content.resize(used);
      return EFBIG;
    }
  }
}

int OpenBeneathByNames(int baseFd, const std::string& relative) {
  int fd = ::openat(baseFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  std::size_t start = 0;
  while (fd >= 0 && start < relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string name = relative.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      ::close(fd);
      errno = EXDEV;
      return -1;
    }
    const int next = ::openat(fd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int err = errno;
    ::close(fd);
    fd = next;
    errno = err;
  }
  return fd;
}

FileStamp StampFromStat(const struct stat& st) {
  FileStamp stamp;
  stamp.identity = FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                                static_cast<std::uint64_t>(st.st_ino)};
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  stamp.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.ctimeNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  stamp.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
  stamp.owner = st.st_uid;
  stamp.group = st.st_gid;
  stamp.links = static_cast<std::uint64_t>(st.st_nlink);
  return stamp;
}

namespace {

// Whether the open file has extended attributes, in one look.
FileStamp::Attributes AttributesOf(int fd) {
  const ssize_t size = ::flistxattr(fd, nullptr, 0);
  if (size > 0) return FileStamp::Attributes::kSome;
  if (size == 0 || errno == ENOTSUP) return FileStamp::Attributes::kNone;
  return FileStamp::Attributes::kUnknown;
}

// Reads the opened file to its end and closes it, raising as ReadAll and ReadBeneath do:
// anything but a regular file is refused before the first byte. The stamp of what was read,
// its extended attributes included, goes to `opened` unless that is null.
std::string ReadOpenedFile(int fd, const std::string& shown, std::uint64_t maxBytes,
                           FileStamp* opened) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    RaiseNotRegularFile(shown);
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    RaiseFileTooLarge(shown, maxBytes);
  }
  if (opened != nullptr) {
    *opened = StampFromStat(st);
    opened->attributes = AttributesOf(fd);
  }
  std::string content;
  ReserveTextRoom(content, static_cast<std::size_t>(st.st_size) + 1);  // the end shows at once
  const int readErr = ReadToEnd(fd, content, maxBytes);
  ::close(fd);
  if (readErr == EFBIG) RaiseFileTooLarge(shown, maxBytes);
  if (readErr != 0) RaiseFileError("Reading", shown, readErr);
  return content;
}

}  // namespace

std::string DiskFileSystem::ReadAll(const std::string& path, std::uint64_t maxBytes) {
  const std::string native = NativePath(path).string();
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0) {
    if (errno == ELOOP) RaiseNotRegularFile(path);
    RaiseFileError("Reading", path, errno);
  }
  if (!S_ISREG(st.st_mode)) RaiseNotRegularFile(path);
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) RaiseFileTooLarge(path, maxBytes);

  // Not blocking, in case a FIFO took the file's place since the check; what was opened is
  // checked again.
  const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) RaiseFileError("Reading", path, errno);
  return ReadOpenedFile(fd, path, maxBytes, nullptr);
}

bool DiskFileSystem::IsInsideFolder(const std::string& path, const std::string& folder) {
  return IsAtOrBelowFolder(ResolvedAsFarAsExists(path).native(),
                           ResolvedAsFarAsExists(folder).native());
}

FileKind DiskFileSystem::KindAndStampOf(const std::string& path, FileStamp& stamp) {
  struct stat st {};
  if (::stat(NativePath(path).c_str(), &st) != 0) {
    // A loop of links names something, just nothing that can be read.
    return errno == ELOOP ? FileKind::kOther : FileKind::kMissing;
  }
  if (!S_ISREG(st.st_mode)) return FileKind::kOther;
  stamp = StampFromStat(st);
  return FileKind::kRegular;
}

std::string DiskFileSystem::RealPath(const std::string& path) {
  std::optional<std::string> resolved = ResolvedPath(path);
  if (!resolved) RaiseFileError("Resolving", path, errno);
  return std::move(*resolved);
}

std::optional<std::string> DiskFileSystem::TryRealPath(const std::string& path) {
  return ResolvedPath(path);
}

namespace {

// Not blocking, should a FIFO have taken the file's place since it was looked at.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;

// Opens `relative` beneath the open folder `baseFd` with `flags`, through no link and never out
// of it; -1 with errno set otherwise.
int OpenWithoutLinks(int baseFd, const std::string& relative, int flags, bool useOpenat2) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_SYMLINKS;
  int fd = -1;
  errno = ENOSYS;
  if (useOpenat2) {
    fd = static_cast<int>(::syscall(SYS_openat2, baseFd, relative.c_str(), &how, sizeof how));
  }
  if (fd < 0 && (errno == ENOSYS || errno == EPERM)) {
    const PathParts parts = SplitPath(relative);
    const int folder = OpenBeneathByNames(baseFd, parts.folder);
    fd = folder < 0 ? -1 : ::openat(folder, parts.name.c_str(), flags);
    if (folder >= 0) {
      const int err = errno;
      ::close(folder);
      errno = err;
    }
  }
  return fd;
}

// Keeps the root and the folder of the last file looked at open: the files of a run mostly lie
// in few folders, and each is then one look and one read.
class DiskBeneathReader : public BeneathReader {
 public:
  DiskBeneathReader(int rootFd, bool useOpenat2) : rootFd_(rootFd), useOpenat2_(useOpenat2) {}
  ~DiskBeneathReader() override {
    if (folderFd_ >= 0) ::close(folderFd_);
    ::close(rootFd_);
  }
  DiskBeneathReader(const DiskBeneathReader&) = delete;
  DiskBeneathReader& operator=(const DiskBeneathReader&) = delete;

  std::optional<FileKind> Look(const std::string& relative, FileStamp& stamp) override {
    const PathParts parts = SplitPath(relative);
    const int folder = Folder(parts.folder);
    struct stat st {};
    if (folder < 0 || ::fstatat(folder, parts.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISLNK(st.st_mode)) {
      return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) return FileKind::kOther;
    stamp = StampFromStat(st);
    return FileKind::kRegular;
  }

  std::string Read(const std::string& relative, const std::string& shown, std::uint64_t maxBytes,
                   FileStamp& opened) override {
    // From the root again rather than from the folder kept open: a folder swapped for a link
    // since the look is not followed, and one moved away is not read from where it went.
    const int fd = OpenWithoutLinks(rootFd_, relative, kReadFlags, useOpenat2_);
    if (fd < 0) RaiseFileError("Reading", shown, errno);
    return ReadOpenedFile(fd, shown, maxBytes, &opened);
  }

 private:
  // The folder below the root, opened through no link; -1 with errno set when it cannot be.
  int Folder(const std::string& relative) {
    if (relative.empty()) return rootFd_;
    if (folderFd_ >= 0 && relative == folder_) return folderFd_;
    if (folderFd_ >= 0) ::close(folderFd_);
    folder_ = relative;
    constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    folderFd_ = OpenWithoutLinks(rootFd_, relative, kFolderFlags, useOpenat2_);
    return folderFd_;
  }

  int rootFd_;
  bool useOpenat2_;
  std::string folder_;
  int folderFd_ = -1;
};

}  // namespace

std::unique_ptr<BeneathReader> DiskFileSystem::ReaderBeneath(const std::string& base) {
  const int rootFd = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (rootFd < 0) return nullptr;
  return std::make_unique<DiskBeneathReader>(rootFd, useOpenat2);
}

std::string DiskFileSystem::ReadBeneath(const std::string& base,
                                        const std::string& relative,
                                        const std::string& shown,
                                        std::uint64_t maxBytes, FileStamp& opened) {
  const int baseFd = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (baseFd < 0) RaiseFileError("Reading", shown, errno);
  // The name was resolved once, so a link anywhere on the way now is one put there since.
  const int fd = OpenWithoutLinks(baseFd, relative, kReadFlags, useOpenat2);
  const int err = errno;
  ::close(baseFd);
  if (fd < 0) RaiseFileError("Reading", shown, err);
  return ReadOpenedFile(fd, shown, maxBytes, &opened);
}
