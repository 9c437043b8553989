#include "interpreter/DiskFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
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

void RaiseFileError(const std::string& action, const std::string& path, int err) {
  throw PlatformError("FileSystem", action + " failed (" + path + "): " + std::strerror(err),
                      err);
}

FileKind DiskFileSystem::KindOf(const std::string& path) {
  FileStamp unused;
  return KindAndStampOf(path, unused);
}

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
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    RaiseNotRegularFile(path);
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    RaiseFileTooLarge(path, maxBytes);
  }

  std::string content;
  content.reserve(static_cast<std::size_t>(st.st_size) + 1);  // the end shows in the first read
  const int err = ReadToEnd(fd, content, maxBytes);
  ::close(fd);
  if (err == EFBIG) RaiseFileTooLarge(path, maxBytes);
  if (err != 0) RaiseFileError("Reading", path, err);
  return content;
}

void DiskFileSystem::WriteAll(const std::string& path, const std::string& text) {
  const int fd = ::open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) RaiseFileError("Writing", path, errno);
  if (!WriteFully(fd, text)) {
    const int err = errno;
    ::close(fd);
    RaiseFileError("Writing", path, err);
  }
  if (::close(fd) != 0) RaiseFileError("Writing", path, errno);
}

FileIdentity DiskFileSystem::IdentityOf(const std::string& path) {
  struct stat st {};
  if (::stat(NativePath(path).c_str(), &st) != 0) RaiseFileError("Opening", path, errno);
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool DiskFileSystem::IsInsideFolder(const std::string& path, const std::string& folder) {
  return IsAtOrBelowFolder(ResolvedAsFarAsExists(path).native(),
                           ResolvedAsFarAsExists(folder).native());
}

FileStamp DiskFileSystem::StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(NativePath(path).c_str(), &st) != 0) RaiseFileError("Opening", path, errno);
  return StampFromStat(st);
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
