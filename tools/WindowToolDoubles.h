#pragma once

// What the developer tools give the main window in place of a database and the pickers: they
// show windows and measure them, and never open a file picker or a database.
#include <memory>
#include <string>

#include "app/PathPickers.h"
#include "database/Database.h"
#include "interpreter/ScriptError.h"

class NoDb : public DbConnector {
 public:
  std::unique_ptr<DbConnection> CreateConnection() override {
    throw PlatformError("Database", "no database", -1);
  }
};

class NoPickers : public PathPickers {
 public:
  bool OpenFile(QWidget*, std::string&, const std::string&, const QStringList&) override {
    return false;
  }
  void SetFolderCaption(const std::string&) override {}
  bool OpenFolderDlg(const std::string&) override { return false; }
  std::string GetFolderPath() override { return std::string(); }
};
