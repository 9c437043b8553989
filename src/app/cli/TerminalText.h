#pragma once

#include <cstdio>
#include <string>

/// A report, notice or prompt text as patchloom-run prints it: each CR LF becomes a line break,
/// and every other byte below 0x20 except the tab, and 0x7F, is shown as \xNN (a lone LF as
/// \x0a, ESC as \x1b), so that no text from a command file can move the cursor, clear the
/// screen or fake a line of the report.
std::string ForTerminal(const std::string& text);

/// A block of lines from a command file or a target file, as ForTerminal shows it, except that a
/// lone LF ends a line too: a block of an LF file is shown as lines, not on one line with \x0a.
std::string ForTerminalLines(const std::string& text);

/// A text shown on one line (a value between quotes, a note): CR, LF and tab as \r, \n and
/// \t, every other control byte (below 0x20, 0x7F, 0x80 to 0x9F outside a UTF-8 character, and
/// the C1 controls U+0080..U+009F in UTF-8) as \xNN; other UTF-8 characters are kept.
std::string EscapeControls(const std::string& text);

/// Each CR LF as one line break, nothing else changed: for a report that goes where no terminal
/// shows it as it is (the JSON report escapes what it must itself).
std::string WithLineBreaks(const std::string& text);

/// A text whose lines end with LF (a diff), for the stream: on a terminal its control bytes are
/// escaped as ForTerminal does, LFs kept; elsewhere it stays exact for the program reading it.
std::string ForStream(std::FILE* stream, const std::string& lfText);
