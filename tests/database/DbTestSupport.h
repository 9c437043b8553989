#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/Database.h"

/// Creates (or opens) an SQLite file and executes the statements on it; throws on a failure.
void MakeSqliteFile(const std::string& path, const std::vector<std::string>& statements);

/// The columns of a table as "name type" ("name type NOT NULL" for a NOT NULL column), in order.
std::vector<std::string> SqliteColumns(const std::string& path, const std::string& table);

/// Opens one ODBC connection through QtSql, executes the statements in order and returns the rows
/// of the last one, each row's values joined with "|"; throws on a failure.
std::vector<std::string> ExecOdbc(const std::string& connStr,
                                  const std::vector<std::string>& statements);

/// Executes the SQL text through every QtSql connection this process holds open, whoever opened
/// it: for each, "" when the statement ran, else the engine's refusal. A connection opened to
/// read only must refuse a change by any way that reaches its handle.
std::vector<std::string> ExecThroughEveryOpenConnection(const std::string& sql);

/// Opens a dry run's connection as patchloom-run makes it (MakeCliDbConnector), after AddField
/// has asked for reading and writing, and expects every change to the table (a column added, a
/// row inserted, a table created) through every open QtSql connection to be refused with a text
/// that holds `refusal`.
void ExpectDryRunRefusesEveryChange(const std::string& connStr, const std::string& table,
                                    const std::string& refusal);

/// What the connections of a RecordingConnector saw.
struct DbLog {
  int created = 0;                       // connections created
  int live = 0;                          // connections not yet released
  int maxLive = 0;                       // most connections alive at once
  std::vector<int> modes;                // SetMode calls
  std::vector<std::string> opened;       // connection strings given to Open
  std::vector<std::string> executed;     // SQL texts given to Execute
  std::vector<std::string> lookedUp;     // "table.column" given to FindColumn
};

/// A connector that records every call and, through `inner`, may pass it on to a real one.
/// `failExecute`, when set, is called before each Execute is passed on and may throw.
class RecordingConnector : public DbConnector {
 public:
  explicit RecordingConnector(std::shared_ptr<DbLog> log,
                              std::unique_ptr<DbConnector> inner = nullptr)
      : log_(std::move(log)), inner_(std::move(inner)) {}

  std::unique_ptr<DbConnection> CreateConnection() override;

  std::function<void(const std::string& sql)> failExecute;

 private:
  std::shared_ptr<DbLog> log_;
  std::unique_ptr<DbConnector> inner_;
};
