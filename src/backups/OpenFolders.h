#pragma once

#include <map>
#include <string>

#include "backups/FolderOps.h"

/// The folders beneath one base that a commit works in, each opened once and closed at the end.
class OpenFolders {
 public:
  OpenFolders(FolderOps& fs, std::string base) : fs_(fs), base_(std::move(base)) {}
  ~OpenFolders() {
    for (const auto& [relative, handle] : handles_) fs_.CloseFolder(handle);
  }
  OpenFolders(const OpenFolders&) = delete;
  OpenFolders& operator=(const OpenFolders&) = delete;

  /// The folder `relative` beneath the base ("" for the base). Raises when it cannot be opened.
  FolderHandle Get(const std::string& relative) {
    const auto it = handles_.find(relative);
    if (it != handles_.end()) return it->second;
    const FolderHandle handle = fs_.OpenFolder(base_, relative);
    handles_.emplace(relative, handle);
    return handle;
  }

  /// Every folder opened so far, by relative name.
  const std::map<std::string, FolderHandle>& all() const { return handles_; }

  const std::string& base() const { return base_; }

 private:
  FolderOps& fs_;
  std::string base_;
  std::map<std::string, FolderHandle> handles_;
};
