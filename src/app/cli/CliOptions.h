#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/StandardCommands.h"

struct RunOptions;

/// The command line of patchloom-run, parsed.
struct CliOptions {
  std::string cmdFilePath;  // exactly as given
  std::string rootPath;     // exactly as given
  bool check = false;       // --check: report the command file's errors, carry nothing out
  bool hasRootPath = true;  // false for --check with the command file alone
  const CommandTable* commands = &StandardCommands();  // the run's, with the answer options
  // The answer of each answer option of the table's questions (--on-existing-file=skip), by the
  // option's name, as its index among the question's words; none for an option left to ask.
  std::map<std::string, std::size_t, std::less<>> answers;
  // The table's options for its commands that were given (--require-anchors,
  // --existing-column=skip), by name, as the index of the word given (0 for a switch).
  std::map<std::string, std::size_t, std::less<>> commandOptions;
  std::vector<std::pair<std::string, std::string>> sets;  // --set NAME=VALUE, in order
  // --validate EXT=COMMAND by extension (lower case), the last one given for each; "" for off
  std::map<std::string, std::string> validators;
  bool useDefaults = false;
  bool useRemembered = false;  // --use-remembered: a list without a terminal shows them too
  bool cancelEdit = false;
  bool dryRun = false;
  bool diff = false;
  bool review = false;       // --review: show the changes and ask before writing
  bool recover = false;      // --recover: undo unfinished runs, then stop
  bool listBackups = false;  // --list-backups
  std::string restoreName;   // --restore NAME; "" when not given
  std::string undoName;      // --undo NAME; "" when not given
  bool force = false;        // --force: restore over files changed since
  std::optional<double> waitSeconds;  // --wait: how long to wait for another run on the root
  std::optional<bool> keepHardLinks;  // --hard-links: keep (true) or split (false)
  std::optional<std::size_t> maxFileLength;    // --max-file-length; 0 for no limit
  std::optional<std::size_t> maxPlaceholders;  // --max-placeholders; 0 for no limit
  std::optional<std::size_t> maxTargetFiles;   // --max-target-files; 0 for no limit
  std::optional<std::size_t> maxCommandLines;  // --max-command-lines; 0 for no limit
  std::optional<std::uint64_t> maxFileSize;    // --max-file-size; 1 to 1 GiB
  bool jsonReport = false;          // --report=json
  bool summary = false;             // --summary
  bool interactive = false;  // standard input and error are a terminal
};

/// The outcome of parsing: options to run with, or a text to print and an exit code.
struct CliParseResult {
  std::optional<CliOptions> options;
  std::string output;   // --help or --version text (stdout) or a usage error (stderr)
  int exitCode = 0;
};

/// Sets the run's options from the table's options for its commands that were given; in a check,
/// only those that a check takes.
void SetCommandOptions(const CliOptions& options, RunOptions& runOptions, bool check);

/// Parses the arguments (argv without decoding: each byte one character), with an --on-...
/// option for each answer option of the table's questions, after --check, and the table's
/// options for its commands.
CliParseResult ParseCliOptions(int argc, char** argv, bool interactive,
                               const CommandTable& commands = StandardCommands());
