#include "app/PathPickers.h"

#include "app/OpenFileDialog.h"
#include "ui/QtText.h"
#include "app/SelFolderDlg.h"

DialogPathPickers::DialogPathPickers() = default;
DialogPathPickers::~DialogPathPickers() = default;

bool DialogPathPickers::OpenFile(QWidget* parentForm, std::string& path, const std::string& title,
                                 const std::string& filter) {
  OpenFileDialog dialog;
  return dialog.OpenFile(parentForm, path, title, filter);
}

void DialogPathPickers::SetFolderCaption(const std::string& caption) {
  Folder().setWindowTitle(ToQt(caption));
}

bool DialogPathPickers::OpenFolderDlg(const std::string& path) { return Folder().OpenDlg(path); }

std::string DialogPathPickers::GetFolderPath() { return Folder().GetPath(); }

SelFolderDlg& DialogPathPickers::Folder() {
  if (!folder_) folder_ = std::make_unique<SelFolderDlg>();
  return *folder_;
}
