#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

class Run;

// The size limits a run can be held to: the placeholders the table may hold after a statement,
// "%SelfPath%" included, and the length of a changed target file that the commit writes, where
// going over one is the orderly stop "Index Overflow"; and the target files a run may hold and
// the lines a command file may have, where going over one fails the run. None holds by default
// (0 means none); a setting or an option brings each back. The guards against runaway memory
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

/// The most target files this run may hold: run.options.maxTargetFiles when set
/// (--max-target-files), else the setting "Limits"/"MaxTargetFiles", else 0, no limit.
std::size_t ReadMaxTargetFiles(Run& run);

/// The most lines one command file of this run may have: run.options.maxCommandLines when set
/// (--max-command-lines), else the setting "Limits"/"MaxCommandLines", else 0, no limit.
std::size_t ReadMaxCommandLines(Run& run);

/// The largest target file this run reads, in bytes: run.options.maxFileSize when set
/// (--max-file-size), else the setting "Limits"/"MaxFileSize", else kMaxTextFileBytes (1 GiB).
/// Raises "Gen" for a stored value that is not a number from 1 to kMaxTextFileBytes: a run
/// holds its files in memory, and the commit and undo read them back under the same guard.
std::uint64_t ReadMaxFileSize(Run& run);

/// The number that a limit's text gives: decimal digits only, at most 18 of them, spaces around
/// them allowed. Empty for anything else (a sign, a tab, a unit).
std::optional<std::size_t> ParseLengthLimit(std::string_view text);
