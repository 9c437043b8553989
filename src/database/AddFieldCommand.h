#pragma once

#include <cstdint>
#include <memory>
#include <string>

class DbConnection;
class Run;
struct Statement;

/// Executes an AddField statement: AddField(table, field, dataType), each a string or a
/// placeholder (checked against its row); the data type must be a varchar type. Runs
/// "ALTER TABLE table ADD field dataType" at once on the database that the root folder's
/// Config.inc names, through the run's DbConnector service. With AddFieldOptions::existingColumn
/// kSkip, a column of that name found in the catalogue with the same type is left alone (noted
/// through the interaction), and one of another type raises "DB": "The column ( table.field )
/// already exists as TYPE, not as dataType". Records what it did in AddFieldStatistics. Raises
/// "Cmd" for a wrong statement and "DB" for every failure on the way to the database or in it.
void ExecAddField(Run& run, const Statement& stmt);

/// The statement's texts as ExecAddField sends them: the names, and the data type with " NULL"
/// and its placeholders applied.
struct AddFieldArgs {
  std::string table;
  std::string field;
  std::string dataType;
};

/// The tests of ExecAddField that need no database: the data type. Raises "Cmd" as ExecAddField
/// does.
AddFieldArgs ReadAddFieldArgs(Run& run, const Statement& stmt);

/// ReadAddFieldArgs alone, as a command executor: what a check without a project runs.
void CheckAddFieldArgs(Run& run, const Statement& stmt);

/// A connection to the run's database (found through Config.inc), opened read/write. Raises
/// "Cmd" when Config.inc names no database; failures of the file read and of the database pass
/// through, the database's with every secret of Config.inc shown as ***, whatever step fails.
std::unique_ptr<DbConnection> OpenProjectDb(Run& run);

/// Opens a connection to the run's database (found through Config.inc), executes the SQL text
/// on it and releases the connection, on every way out. Raises "Cmd" when Config.inc names no
/// database; failures of the file read and of the database pass through.
void ExecSql(Run& run, const std::string& sql);

/// source + " : " + description + " (" + code + ")".
std::string FormatDbFailure(const std::string& source, const std::string& description,
                            std::int32_t code);
