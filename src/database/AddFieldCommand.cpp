#include "database/AddFieldCommand.h"

#include <exception>
#include <memory>

#include "database/ConnStrSearcher.h"
#include "database/ConnectionString.h"
#include "database/Database.h"
#include "interpreter/PlaceholderTable.h"
#include "interpreter/Run.h"
#include "interpreter/ScriptError.h"
#include "interpreter/Token.h"

namespace {

constexpr const char* kSqlTemplate = "ALTER TABLE #TableName# ADD #FieldName# #DataType#";
constexpr std::string_view kNullSuffix = " NULL";

bool EndsWith(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string FormatDbFailure(const std::string& source, const std::string& description,
                            std::int32_t code) {
  return source + " : " + description + " (" + std::to_string(code) + ")";
}

void ExecSql(Run& run, const std::string& sql) {
  // The connection is released when it goes out of scope, after a failure too.
  const std::unique_ptr<DbConnection> connection = run.db().CreateConnection();
  connection->SetMode(kDbModeReadWrite);
  const ConnStrSearch search = SearchConnStr(run.fs(), run.GetRootPath());
  if (!search.found) RaiseScriptError("Cmd", search.text);
  try {
    connection->Open(search.text, "", "");
    connection->Execute(sql);
  } catch (const RunFailure& failure) {
    // A layer may quote a path or a driver text that holds what Config.inc keeps secret.
    throw PlatformError(failure.source(), HideSecrets(failure.description(), search.secrets),
                        failure.code());
  }
}

void ExecAddField(Run& run) {
  const StatementBuffer& stmt = run.stmt;
  const std::string& cmdName = stmt[0].text;
  if (stmt.count != 4) RaiseWrongArgCount(cmdName);

  std::string args[3];  // table name, field name, data type
  for (std::int16_t i = 1; i <= 3; ++i) {
    const Token& token = stmt[i];
    if (token.kind == tkString) {
      args[i - 1] = token.text;
    } else if (token.kind == tkPlaceholder) {
      args[i - 1] = run.placeholders.GetPlaceholder(token.text);
    } else {
      RaiseInvalidArg(cmdName, i, "Variable/String Expected");
    }
  }
  const std::string& tableName = args[0];
  const std::string& fieldName = args[1];
  std::string& dataType = args[2];

  if (!EndsWith(dataType, kNullSuffix)) dataType += kNullSuffix;
  // Tested before substitution: a placeholder written inside the string does not count.
  if (dataType.find("varchar(") == std::string::npos) {
    RaiseInvalidArg(cmdName, 3, "varchar Type Expected");
  }
  dataType = run.placeholders.SubstitutePlaceholders(dataType);

  std::string sql = ReplaceAll(kSqlTemplate, "#TableName#", tableName);
  sql = ReplaceAll(sql, "#FieldName#", fieldName);
  sql = ReplaceAll(sql, "#DataType#", dataType);

  try {
    ExecSql(run, sql);
  } catch (const RunFailure& failure) {
    RaiseScriptError("DB", FormatDbFailure(failure.source(), failure.description(),
                                           failure.code()));
  } catch (const std::exception& failure) {
    RaiseScriptError("DB", FormatDbFailure("System", failure.what(), kDbFailureCode));
  }
}
