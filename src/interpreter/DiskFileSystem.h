#pragma once

#include <filesystem>
#include <string>

struct stat;

#include "interpreter/FileFailures.h"  // the failures its operations raise
#include "interpreter/RunFileSystem.h"

/// The real file system as a run reads it. On this platform each backslash of a path text is a
/// folder separator.
class DiskFileSystem : public RunFileSystem {
 public:
  FileKind KindAndStampOf(const std::string& path, FileStamp& stamp) override;
  std::string ReadAll(const std::string& path, std::uint64_t maxBytes) override;
  bool IsInsideFolder(const std::string& path, const std::string& folder) override;
  std::string RealPath(const std::string& path) override;
  std::optional<std::string> TryRealPath(const std::string& path) override;
  std::string ReadBeneath(const std::string& base, const std::string& relative,
                          const std::string& shown, std::uint64_t maxBytes,
                          FileStamp& opened) override;
  std::unique_ptr<BeneathReader> ReaderBeneath(const std::string& base) override;

  /// False makes ReadBeneath and the readers walk name by name, as on kernels without openat2
  /// (a seam for tests; such kernels are not at hand).
  bool useOpenat2 = true;
};

/// The path text as the file system takes it: every backslash becomes "/".
std::filesystem::path NativePath(const std::string& path);

/// The stamp of a file as the system's stat gives it.
FileStamp StampFromStat(const struct stat& st);

/// Reads the open file from where it stands to its end, appending to `content`. Returns 0, the
/// errno of a failed read, or EFBIG as soon as the content passes maxBytes. The bytes go straight
/// into `content`: room reserved for the expected size and one byte more saves any copy.
int ReadToEnd(int fd, std::string& content, std::uint64_t maxBytes);

/// Opens the folder `relative` ("/" between names) beneath the open folder `baseFd` as an
/// O_PATH handle, name by name and never through a link or "..": the way beneath a folder on
/// kernels before 5.6, which lack openat2, at the price of refusing links inside it. -1 with
/// errno set when a name cannot be opened (EXDEV for "..").
int OpenBeneathByNames(int baseFd, const std::string& relative);
