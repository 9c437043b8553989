#pragma once

#include <string>
#include <string_view>

/// The path of a target file as a patch names it: relative to the root, "/" between folders,
/// "." steps and empty names dropped and ".." steps applied to the names before them.
std::string PatchPath(std::string_view name);

/// How a diff writes the names in its headers.
enum class DiffNames {
  kForPatch,  // as git writes them, so that patch and git apply read them back: in double
              // quotes with C escapes when a name holds a control character, a double quote, a
              // backslash or a byte above 0x7E
  kAsText,    // for a person to read: UTF-8 as it stands; quoted as for a patch only when the
              // name holds a control character or bytes that are not UTF-8
};

/// The unified diff of one file, byte for byte: lines are cut as every text is (TextLines.h) and
/// every CR is kept in its line, a last line without line end is marked "\ No newline at end of
/// file", and the headers are "--- a/PATH" and "+++ b/PATH" with PATH = PatchPath(name) (and a
/// tab after a PATH that holds a blank), so that `patch -p1` or `git apply` in the root makes
/// the new text of the old. Empty when the texts are equal. A file the run creates (`created`)
/// is diffed from "--- /dev/null", as patch and git apply create a file. `names` says how the
/// headers write the name.
std::string UnifiedDiff(std::string_view name, std::string_view oldText, std::string_view newText,
                        bool created = false, DiffNames names = DiffNames::kForPatch);
