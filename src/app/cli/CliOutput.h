#pragma once

#include <cstdio>
#include <string>

/// Writes the text to the stream and flushes it. A failure is not raised, since nothing of the
/// run may depend on its printout, but the first one on standard output is remembered for the
/// exit status.
void PrintText(std::FILE* stream, const std::string& text);

/// The system's reason for the first failed write to standard output, or "" when every write
/// so far has succeeded. Flushes what is still buffered first.
std::string StdoutFailure();
