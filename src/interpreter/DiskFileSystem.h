#pragma once

#include <filesystem>
#include <string>

#include "interpreter/FileSystem.h"

/// The real file system. On this platform each backslash of a path text is a folder separator.
class DiskFileSystem : public FileSystem {
 public:
  FileKind KindOf(const std::string& path) override;
  std::string ReadAll(const std::string& path, std::uint64_t maxBytes) override;
  void WriteAll(const std::string& path, const std::string& text) override;
  FileIdentity IdentityOf(const std::string& path) override;
  bool IsInsideFolder(const std::string& path, const std::string& folder) override;
  StagedFile StageFile(const std::string& path, const std::string& text) override;
  void CommitStaged(const StagedFile& staged) override;
  void DiscardStaged(const StagedFile& staged) noexcept override;
};

/// The path text as the file system takes it: every backslash becomes "/".
std::filesystem::path NativePath(const std::string& path);

/// A PlatformError for a failed file operation, with the system's description of errno.
[[noreturn]] void RaiseFileError(const std::string& action, const std::string& path, int err);
