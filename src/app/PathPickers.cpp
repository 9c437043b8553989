/*
 * Passes each pick on to the dialog behind it: a file pick gets a fresh dialog object, while the
 * folder calls share one window, made by whichever of them comes first.
 */
#include "app/PathPickers.h"

#include "app/OpenFileDialog.h"
#include "app/SelFolderDlg.h"
#include "qt/QtText.h"

// Defined here, where SelFolderDlg is complete, because unique_ptr cannot destroy a type that is
// merely declared.
DialogPathPickers::DialogPathPickers() = default;
DialogPathPickers::~DialogPathPickers() = default;

bool DialogPathPickers::OpenFile(QWidget* parent, std::string& path, const std::string& title,
                                 const QStringList& filters) {
  OpenFileDialog dialog;
  return dialog.OpenFile(parent, path, title, filters);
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
