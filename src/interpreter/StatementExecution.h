#pragma once

#include <cstddef>

class Run;

/// The greatest number of placeholder entries after a statement, "%SelfPath%" included.
inline constexpr std::size_t kMaxPlaceholders = 18;

/// Runs the procedure: the first line must hold a Proc statement ("File": "'Proc' statement
/// Expected"); then statement after statement up to and including the first End statement.
void RunProc(Run& run);

/// Executes the statement in the buffer. After it, more than kMaxPlaceholders entries show
/// "Index Overflow" and throw IndexOverflowStop.
void ExecStatement(Run& run);
