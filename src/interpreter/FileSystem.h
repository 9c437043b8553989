#pragma once

#include <string>

/// The file system as the run sees it. Paths are texts as the command language builds them
/// (joined with a backslash); an implementation decides how a text reaches the disk.
/// Failures are thrown as PlatformError.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// Whether a regular file (not a folder) exists under the path; a link counts as what it names.
  virtual bool FileExists(const std::string& path) = 0;

  /// The whole content of the file, byte for byte.
  virtual std::string ReadAll(const std::string& path) = 0;

  /// Creates the file, or replaces an existing one, with exactly the given bytes.
  virtual void WriteAll(const std::string& path, const std::string& text) = 0;
};
