#pragma once

#include <filesystem>
#include <map>
#include <string>

/// A fresh folder under the system's temporary folder, removed with everything in it at the end
/// of its scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

  /// Writes a file (creating its folders) with exactly these bytes; returns its full path.
  std::string Write(const std::string& relative, const std::string& content) const;

  /// The bytes of a file under the folder.
  std::string Read(const std::string& relative) const;

 private:
  std::filesystem::path path_;
};

/// Reads a whole file byte for byte.
std::string ReadFileBytes(const std::filesystem::path& path);

/// Every file under a folder (links as what they name) with its bytes, by relative path.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& root);

/// Snapshot with every folder too, as "<folder>": what shows a folder made or left behind.
std::map<std::string, std::string> SnapshotWithFolders(const std::filesystem::path& root);
