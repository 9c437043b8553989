#pragma once

#include <string>
#include <string_view>

/// Whether the SQL text holds at most one statement: no ";" outside literals, quoted
/// identifiers and comments is followed by anything but blanks. SQL dialects read literals,
/// identifiers and comments differently (backslash escapes, dollar quotes, "#" comments, "--"
/// comments that need a blank, nested comments, [bracketed] or `backticked` names), and a text
/// that one of them reads as two statements could be executed as two; so the text passes only
/// if every such reading finds one.
bool HoldsOneStatement(std::string_view sql);

/// Raises PlatformError ("Database") unless the text holds one statement and no NUL character.
void CheckSingleStatement(const std::string& sql);
