#pragma once

class Run;
struct Statement;

/// Runs the procedure: the first line must hold a Proc statement ("File": "'Proc' statement
/// Expected"); then statement after statement up to and including the first End statement.
void RunProc(Run& run);

/// Executes the statement; a command's arguments are checked against its row first
/// (CheckArguments). After it, when the run has a placeholder limit
/// (run.maxPlaceholders above 0), more entries than that show "Index Overflow" and throw
/// IndexOverflowStop.
void ExecStatement(Run& run, const Statement& stmt);
