#include "app/cli/CliDatabase.h"

#include <cstdio>

#include "app/cli/CliOutput.h"
#include "app/cli/TerminalText.h"
#include "database/QtSqlDatabase.h"
#include "database/SqlText.h"

namespace {

// Opens the real connection, so that a wrong connection fails as it would, but executes
// nothing: it prints the SQL text instead. The connection is opened to read only, whatever
// mode is asked for, so that not even a catalogue lookup can change the database.
class DryRunConnection : public DbConnection {
 public:
  DryRunConnection(std::unique_ptr<DbConnection> inner, std::FILE* out)
      : inner_(std::move(inner)), out_(out) {
    inner_->SetMode(kDbModeRead);
  }

  void SetMode(int) override {}
  void Open(const std::string& connStr, const std::string& user,
            const std::string& password) override {
    inner_->Open(connStr, user, password);
  }
  void Execute(const std::string& sql) override {
    CheckSingleStatement(sql);
    if (out_ == nullptr) return;  // the JSON report lists it instead
    PrintText(out_, ForTerminal(sql) + "\n");
  }
  // Looked up for real, so that the dry run skips what the run would skip.
  std::optional<DbColumn> FindColumn(const std::string& table,
                                     const std::string& column) override {
    return inner_->FindColumn(table, column);
  }

 private:
  std::unique_ptr<DbConnection> inner_;
  std::FILE* out_;
};

class DryRunConnector : public DbConnector {
 public:
  explicit DryRunConnector(std::FILE* out) : out_(out) {}
  std::unique_ptr<DbConnection> CreateConnection() override {
    return std::make_unique<DryRunConnection>(real_.CreateConnection(), out_);
  }

 private:
  QtSqlConnector real_;
  std::FILE* out_;
};

}  // namespace

std::unique_ptr<DbConnector> MakeCliDbConnector(const CliOptions& options, std::FILE* out) {
  if (options.dryRun) return std::make_unique<DryRunConnector>(out);
  return std::make_unique<QtSqlConnector>();
}
