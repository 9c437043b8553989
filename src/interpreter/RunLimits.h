#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

class Run;

// The two size limits a run can be held to: the placeholders the table may hold after a
// statement, "%SelfPath%" included, and the length of a changed target file that the commit
// writes. Neither holds by default (0 means none); a setting or an option brings either back,
// and going over one is the orderly stop "Index Overflow". The guards against runaway memory
// (the largest file read, the longest text substitution makes) hold whatever these say.

/// The commit's limit for this run, in characters (bytes; a CR LF pair counts as two):
/// run.options.maxTargetFileLength when set (patchloom-run's --max-file-length), else the
/// setting "Limits"/"MaxTargetFileLength", else 0, no limit. Raises "Gen" for a stored value
/// that is not a number.
std::size_t ReadMaxTargetFileLength(Run& run);

/// The placeholder limit for this run: run.options.maxPlaceholders when set, else the setting
/// "Limits"/"MaxPlaceholders", else 0, no limit. Raises "Gen" for a stored value that is not a
/// number.
std::size_t ReadMaxPlaceholders(Run& run);

/// The number that a limit's text gives: decimal digits only, at most 18 of them, spaces around
/// them allowed. Empty for anything else (a sign, a tab, a unit).
std::optional<std::size_t> ParseLengthLimit(std::string_view text);
