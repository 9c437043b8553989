#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

/// The code that every script error carries; AddField shows it at the end of the failures it
/// reports ("... (-2147221503)"), so it is part of those texts. It is 0x80040001 read as a
/// signed 32-bit number: the layout of a platform failure code with the failure bit set,
/// facility 4 (codes that an interface defines for itself) and code 1.
inline constexpr std::int32_t kScriptErrorCode = -2147221503;

/// Any failure that ends a run: a source category, a description and a numeric code.
/// Script errors and the failures of the platform layers (files, drivers) all derive from it,
/// so the run driver and a command that reports them can show the three parts of each.
class RunFailure : public std::runtime_error {
 public:
  RunFailure(std::string source, std::string description, std::int32_t code)
      : std::runtime_error(description),
        source_(std::move(source)),
        description_(std::move(description)),
        code_(code) {}

  const std::string& source() const { return source_; }
  const std::string& description() const { return description_; }
  std::int32_t code() const { return code_; }

 private:
  std::string source_;
  std::string description_;
  std::int32_t code_;
};

/// A failure raised by the interpreter or a command executor; its code is always
/// kScriptErrorCode. Sources: "Scan", "File", "Gen", "Cmd", "User", "DB".
class ScriptError : public RunFailure {
 public:
  ScriptError(std::string source, std::string description)
      : RunFailure(std::move(source), std::move(description), kScriptErrorCode) {}
};

/// A failure of the file system or another platform service, with its own source and code.
class PlatformError : public RunFailure {
 public:
  using RunFailure::RunFailure;
};

/// Not a failure but an orderly stop: a size limit was hit and "Index Overflow" has been shown.
/// The run ends at once with no report and no target file written. Deliberately not derived from
/// std::exception so that no handler meant for failures can swallow it.
struct IndexOverflowStop {};

/// Raises a ScriptError with the given source and description.
[[noreturn]] void RaiseScriptError(const std::string& source, const std::string& description);

/// Raises "Cmd": "Wrong Number of Argument in " + cmdName.
[[noreturn]] void RaiseWrongArgCount(const std::string& cmdName);

/// Raises "Cmd": "Invalid Argument [ the 2nd argument in 'NAME' ] String Expected" and so on;
/// argIndex 1 is the first argument after the command name.
[[noreturn]] void RaiseInvalidArg(const std::string& cmdName, std::int16_t argIndex,
                                  const std::string& detailText);

/// Raises "User": "Canceled By User".
[[noreturn]] void RaiseCanceledByUser();

/// "1st", "2nd", "3rd", and the decimal form followed by "th" for every other value.
std::string OrdinalOf(std::int16_t n);
