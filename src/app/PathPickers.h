#pragma once

#include <QStringList>
#include <memory>
#include <string>

class QWidget;
class SelFolderDlg;

/// The two pickers as the main window uses them. The program hands it the real dialogs
/// (DialogPathPickers); tests hand it scripted answers.
class PathPickers {
 public:
  virtual ~PathPickers() = default;

  /// OpenFileDialog::OpenFile on a new OpenFileDialog: true with `path` set to the chosen file,
  /// false with `path` unchanged.
  virtual bool OpenFile(QWidget* parent, std::string& path, const std::string& title,
                        const QStringList& filters) = 0;

  /// The caption of the folder window for its next use.
  virtual void SetFolderCaption(const std::string& caption) = 0;

  /// SelFolderDlg::OpenDlg: true when a folder was chosen with OK.
  virtual bool OpenFolderDlg(const std::string& path) = 0;

  /// SelFolderDlg::GetPath: the folder chosen, or the path last passed in.
  virtual std::string GetFolderPath() = 0;
};

/// The real pickers: a new OpenFileDialog per file pick, and one folder window created on its
/// first use and kept for the life of the program.
class DialogPathPickers : public PathPickers {
 public:
  DialogPathPickers();
  ~DialogPathPickers() override;

  bool OpenFile(QWidget* parent, std::string& path, const std::string& title,
                const QStringList& filters) override;
  void SetFolderCaption(const std::string& caption) override;
  bool OpenFolderDlg(const std::string& path) override;
  std::string GetFolderPath() override;

 private:
  SelFolderDlg& Folder();

  std::unique_ptr<SelFolderDlg> folder_;  // created on first use
};
