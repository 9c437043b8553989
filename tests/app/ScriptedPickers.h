#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/PathPickers.h"

/// Pickers that answer from the test and record how they were called.
class ScriptedPickers : public PathPickers {
 public:
  struct FileCall {
    QWidget* parent;
    std::string path;
    std::string title;
    QStringList filters;
  };
  struct FolderCall {
    std::string path;
    std::vector<std::string> captionsBefore;  // the captions set up to this call
  };

  bool OpenFile(QWidget* parent, std::string& path, const std::string& title,
                const QStringList& filters) override {
    fileCalls.push_back(FileCall{parent, path, title, filters});
    if (!fileAnswer) return false;
    path = *fileAnswer;
    return true;
  }
  void SetFolderCaption(const std::string& caption) override { captions.push_back(caption); }
  bool OpenFolderDlg(const std::string& path) override {
    folderCalls.push_back(FolderCall{path, captions});
    lastFolderPath_ = folderAnswer.value_or(path);
    return folderAnswer.has_value();
  }
  std::string GetFolderPath() override { return lastFolderPath_; }

  std::optional<std::string> fileAnswer;    // the file chosen; none: cancelled
  std::optional<std::string> folderAnswer;  // the folder chosen with OK; none: cancelled
  std::vector<FileCall> fileCalls;
  std::vector<FolderCall> folderCalls;
  std::vector<std::string> captions;

 private:
  std::string lastFolderPath_;
};
