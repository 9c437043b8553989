#pragma once

#include <string>
#include <string_view>

/// The path of a target file as a patch names it: relative to the root, "/" between folders,
/// "." steps and empty names dropped and ".." steps applied to the names before them.
std::string PatchPath(std::string_view name);

/// The unified diff of one file, byte for byte: lines are cut as every text is (TextLines.h) and
/// every CR is kept in its line, a last line without line end is marked "\ No newline at end of
/// file", and the headers are "--- a/PATH" and "+++ b/PATH" with PATH = PatchPath(name) (and a
/// tab after a PATH that holds a blank), so that `patch -p1` or `git apply` in the root makes
/// the new text of the old. Empty when the texts are equal. A file the run creates (`created`)
/// is diffed from "--- /dev/null", as patch and git apply create a file.
std::string UnifiedDiff(std::string_view name, std::string_view oldText, std::string_view newText,
                        bool created = false);
