#pragma once

#include <cstdint>
#include <string>

class Run;

/// Executes the AddField statement in the statement buffer: AddField(table, field, dataType),
/// each a string or a placeholder; the data type must be a varchar type. Runs
/// "ALTER TABLE table ADD field dataType" at once on the database that the root folder's
/// Config.inc names. Raises "Cmd" for a wrong statement and "DB" for every failure on the way to
/// the database or in it.
void ExecAddField(Run& run);

/// Opens a connection to the run's database (found through Config.inc), executes the SQL text
/// on it and releases the connection, on every way out. Raises "Cmd" when Config.inc names no
/// database; failures of the file read and of the database pass through.
void ExecSql(Run& run, const std::string& sql);

/// source + " : " + description + " (" + code + ")".
std::string FormatDbFailure(const std::string& source, const std::string& description,
                            std::int32_t code);
