/*
 * Turns an AddField statement into an ALTER TABLE, sends it to the project's database and records
 * what came of it. ReadAddFieldArgs resolves and tests the arguments without a database, so
 * CheckAddFieldArgs can use it alone. ExecAddField fills the template from them and gets its
 * connection from OpenProjectDb, which wraps the real one so that error texts lose their secrets.
 * The recorded actions are what the reports are later worded from, so a statement that raises
 * leaves none.
 */
#include "database/AddFieldCommand.h"

#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "database/AddFieldState.h"
#include "database/ColumnType.h"
#include "database/ConnStrSearcher.h"
#include "database/ConnectionString.h"
#include "database/Database.h"
#include "interpreter/CommandTable.h"
#include "interpreter/CommitService.h"
#include "interpreter/PlaceholderTable.h"
#include "interpreter/Run.h"
#include "interpreter/ScriptError.h"
#include "interpreter/Statement.h"
#include "interpreter/Token.h"
#include "interpreter/UserInteraction.h"

namespace {

constexpr const char* kSqlTemplate = "ALTER TABLE #TableName# ADD #FieldName# #DataType#";
// The names go in as the statement above sent them, so that the engine reads them alike: quotes
// added here would make PostgreSQL tell letter case apart where the ADD did not.
constexpr const char* kDropTemplate = "ALTER TABLE #TableName# DROP COLUMN #FieldName#";
constexpr std::string_view kNullSuffix = " NULL";

bool EndsWith(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The project's connection as AddField uses it: the failure of any step is raised again with
// every secret of Config.inc shown as ***, since a layer may quote a path or a driver text that
// holds one.
class SecretHidingConnection : public DbConnection {
 public:
  SecretHidingConnection(std::unique_ptr<DbConnection> inner, std::vector<std::string> secrets)
      : inner_(std::move(inner)), secrets_(std::move(secrets)) {}

  void SetMode(int mode) override { inner_->SetMode(mode); }
  void Open(const std::string& connStr, const std::string& user,
            const std::string& password) override {
    Guarded([&] { inner_->Open(connStr, user, password); });
  }
  void Execute(const std::string& sql) override {
    Guarded([&] { inner_->Execute(sql); });
  }
  std::optional<DbColumn> FindColumn(const std::string& table,
                                     const std::string& column) override {
    std::optional<DbColumn> found;
    // Guarded returns nothing, so the result leaves the step through the captured variable.
    Guarded([&] { found = inner_->FindColumn(table, column); });
    return found;
  }

 private:
  // Runs one step on the inner connection and raises its failure again with the same source and
  // code; only the description is rewritten.
  template <typename Step>
  void Guarded(Step step) {
    try {
      step();
    } catch (const RunFailure& failure) {
      throw PlatformError(failure.source(), HideSecrets(failure.description(), secrets_),
                          failure.code());
    }
  }

  std::unique_ptr<DbConnection> inner_;
  std::vector<std::string> secrets_;
};

}  // namespace

std::string FormatDbFailure(const std::string& source, const std::string& description,
                            std::int32_t code) {
  return source + " : " + description + " (" + std::to_string(code) + ")";
}

std::unique_ptr<DbConnection> OpenProjectDb(Run& run) {
  std::unique_ptr<DbConnection> inner = run.Service<DbConnector>().CreateConnection();
  inner->SetMode(kDbModeReadWrite);
  ConnStrSearch search = SearchConnStr(run.fs(), run.GetRootPath());
  // `search.text` has two uses: the connection string when one was found, else the message to
  // raise.
  if (!search.found) RaiseScriptError("Cmd", search.text);
  // The wrapper can be made only now, since the secrets to hide come from the search. It takes
  // over the connection and must be in place before Open, whose failure may quote the connection
  // string.
  auto connection =
      std::make_unique<SecretHidingConnection>(std::move(inner), std::move(search.secrets));
  connection->Open(search.text, "", "");
  return connection;
}

void ExecSql(Run& run, const std::string& sql) {
  // The connection is released when it goes out of scope, after a failure too.
  OpenProjectDb(run)->Execute(sql);
}

AddFieldArgs ReadAddFieldArgs(Run& run, const Statement& stmt) {
  const std::string cmdName(stmt.command->name);
  std::string args[3];  // table name, field name, data type: each a string or a placeholder
  for (std::size_t i = 1; i <= 3; ++i) {
    const Token& token = stmt.Arg(i);
    // A data type given as a placeholder is replaced by its value here, so the varchar test below
    // sees that value.
    args[i - 1] =
        token.kind == tkPlaceholder ? run.placeholders.GetOrAddPlaceholder(token.text) : token.text;
  }
  const std::string& tableName = args[0];
  const std::string& fieldName = args[1];
  std::string& dataType = args[2];

  // "varchar(20)" becomes "varchar(20) NULL", while "varchar(20) NOT NULL" already ends in the
  // suffix and stays as it is.
  if (!EndsWith(dataType, kNullSuffix)) dataType += kNullSuffix;
  // Tested before substitution: a placeholder written inside the string does not count.
  if (dataType.find("varchar(") == std::string::npos) {
    RaiseInvalidArg(cmdName, 3, "varchar Type Expected");
  }
  dataType = run.placeholders.SubstitutePlaceholders(dataType);

  return AddFieldArgs{tableName, fieldName, dataType};
}

void CheckAddFieldArgs(Run& run, const Statement& stmt) { (void)ReadAddFieldArgs(run, stmt); }

void ExecAddField(Run& run, const Statement& stmt) {
  const auto [tableName, fieldName, dataType] = ReadAddFieldArgs(run, stmt);
  // With orders, note and "varchar(20) NULL" this gives "ALTER TABLE orders ADD note varchar(20)
  // NULL".
  std::string sql = ReplaceAll(kSqlTemplate, "#TableName#", tableName);
  sql = ReplaceAll(sql, "#FieldName#", fieldName);
  sql = ReplaceAll(sql, "#DataType#", dataType);

  ColumnAction action;
  action.table = tableName;
  action.column = fieldName;
  action.dataType = dataType;
  action.sql = sql;
  std::optional<DbColumn> existing;
  try {
    const std::unique_ptr<DbConnection> connection = OpenProjectDb(run);
    // The catalogue is asked only under kSkip. Under kFail `existing` stays empty, so the
    // statement is sent whether or not the column is there.
    if (run.options.For<AddFieldOptions>().existingColumn == ExistingColumnRule::kSkip) {
      existing = connection->FindColumn(tableName, fieldName);
    }
    if (!existing) connection->Execute(sql);
  } catch (const RunFailure& failure) {
    RaiseScriptError("DB", FormatDbFailure(failure.source(), failure.description(),
                                           failure.code()));
  } catch (const std::exception& failure) {
    RaiseScriptError("DB", FormatDbFailure("System", failure.what(), kDbFailureCode));
  }

  if (existing) {
    const std::string where = tableName + "." + fieldName;
    const std::string existingType = DescribeColumnType(*existing);
    // An asked "varchar2(20) NULL" is read as varchar of length 20 that allows nulls, and name,
    // length and null rule must agree with the column found. A length that is no number, as in
    // varchar(max), matches no column and so raises. This happens after the try block, so the
    // message is not worded again by FormatDbFailure.
    if (!SameColumnType(*existing, ColumnTypeOf(dataType))) {
      RaiseScriptError("DB", "The column ( " + where + " ) already exists as " + existingType +
                                 ", not as " + dataType);
    }
    action.result = ColumnAction::Result::kSkipped;
    action.existingType = existingType;
    run.ui().Note("AddField skipped: the column ( " + where + " ) already exists as " +
                  existingType);
  }
  // kAdded is the default and only the branch above changes it. A skipped column gets no DROP,
  // because it was there before this statement and may hold data that is not the run's.
  if (action.result == ColumnAction::Result::kAdded) {
    run.Get<ChangesOutsideFiles>().takeBack.push_back(
        ReplaceAll(ReplaceAll(kDropTemplate, "#TableName#", tableName), "#FieldName#", fieldName));
  }
  run.Get<AddFieldStatistics>().columns.push_back(std::move(action));
}
