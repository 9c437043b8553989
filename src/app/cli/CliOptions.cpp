#include "app/cli/CliOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <span>
#include <string_view>
#include <tuple>
#include <utility>

#include "app/cli/AnswerWords.h"
#include "interpreter/Blanks.h"
#include "interpreter/RunLimits.h"
#include "qt/QtText.h"
#include "validators/CommandWords.h"

namespace {

// The project's version, in decimal without leading zeros as the window's caption shows it.
const std::string kVersionText = "Patchloom " + std::to_string(PATCHLOOM_VERSION_MAJOR) + "." +
                                 std::to_string(PATCHLOOM_VERSION_MINOR);

const char* kSummary =
    "Runs a Patchloom command file (.tbt) on the project under ROOT_PATH.\n"
    "Target files change on disk only when the whole run succeeded.";

// What a refusal shows when the usage would not help.
const std::string kWithoutUsage;

// A command line refused with exit code 2: the message, then the usage after a blank line.
CliParseResult Refusal(const std::string& message, const std::string& usage) {
  CliParseResult result;
  result.output = message + "\n";
  if (!usage.empty()) result.output += "\n" + usage;
  result.exitCode = 2;
  return result;
}

// An --on-... option, which answers a question of the run before it is asked: the words it
// takes besides "ask" (which leaves the question to the terminal), where the answer goes, and
// the refusal of any other word, which names the same words.
template <typename Answer>
struct AnswerOption {
  const QCommandLineOption& option;
  std::span<const AnswerWord<Answer>> words;
  std::optional<Answer>& answer;
  const char* refusal;
};

// Sets the answer of `row` from its word, or from "ask" on a terminal and "quit" elsewhere when
// the option is not given; "ask" leaves it unset. False for a word the option does not take.
template <typename Answer>
bool ReadAnswer(const QCommandLineParser& parser, const AnswerOption<Answer>& row,
                bool interactive) {
  const std::string given = parser.isSet(row.option) ? FromQt(parser.value(row.option))
                                                     : (interactive ? "ask" : "quit");
  if (given == "ask") return true;
  for (const AnswerWord<Answer>& w : row.words) {
    if (given == w.word) {
      row.answer = w.answer;
      return true;
    }
  }
  return false;
}

// Reads the answer of each row in turn; the refusal of the first option that does not take
// its word, or nullptr when every option took its word.
template <typename... Answers>
const char* ReadAnswers(const QCommandLineParser& parser, bool interactive,
                        const AnswerOption<Answers>&... rows) {
  const char* refusal = nullptr;
  const auto read = [&](const auto& row) {
    if (ReadAnswer(parser, row, interactive)) return true;
    refusal = row.refusal;
    return false;
  };
  (void)(read(rows) && ...);  // in the order given, up to the first refusal
  return refusal;
}

}  // namespace

CliParseResult ParseCliOptions(int argc, char** argv, bool interactive) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromLatin1(kSummary));
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help({"h", "help"}, "Show this help and exit.");
  const QCommandLineOption version("version", "Show the version and exit.");
  const QCommandLineOption onDuplicate(
      "on-duplicate",
      "Answer to the duplicate warning for a block found as whole lines: ask, proceed, skip or "
      "quit (default: ask on a terminal, quit otherwise).",
      "answer");
  const QCommandLineOption onPartialDuplicate(
      "on-partial-duplicate",
      "Answer to the duplicate warning for a block whose first line was found only at the end "
      "of a longer line (a commented-out copy, say): ask, proceed, skip or quit (default: ask "
      "on a terminal, quit otherwise).",
      "answer");
  const QCommandLineOption onExistingFile(
      "on-existing-file",
      "Answer to a CopyFile whose target exists with other content than the run makes of the "
      "copy: ask, replace, skip or quit (default: ask on a terminal, quit otherwise).",
      "answer");
  const QCommandLineOption set("set",
                               "Set a listed variable as if typed in its prompt; NAME with "
                               "both #, e.g. --set '#DBName#=shop'. Repeatable.",
                               "NAME=VALUE");
  const QCommandLineOption validate(
      "validate",
      "Check each file the run changes or creates whose extension is EXT with COMMAND before "
      "anything is written, %s standing for a copy of the file, e.g. --validate 'php=php -l "
      "%s'; a dry run and a check do so too. EXT= turns the setting Validate/EXT off. "
      "Repeatable.",
      "EXT=COMMAND");
  const QCommandLineOption useDefaults("use-defaults",
                                       "Tick \"Use Default Values\" in every variable list.");
  const QCommandLineOption useRemembered(
      "use-remembered",
      "Without a terminal, show the values remembered by earlier runs in the variable lists, as "
      "the window does (default: the command file's values and --set only).");
  const QCommandLineOption requireAnchors(
      "require-anchors",
      "Fail the run at an Insert whose anchor, or a Remove whose block, occurs nowhere in its "
      "file.");
  const QCommandLineOption endLastLine(
      "end-last-line",
      "Before an Insert at EOF into a file whose last line has no line end, end that line with "
      "the file's own line end (default: the setting Insert/EndLastLine, else the block goes on "
      "after the line's text, with a note).");
  const QCommandLineOption maxPlaceholders(
      "max-placeholders",
      "The most placeholders a run may hold, %SelfPath% included; 0 for no limit (default: the "
      "setting Limits/MaxPlaceholders, else no limit).",
      "N");
  const QCommandLineOption maxTargetFiles(
      "max-target-files",
      "The most target files one run may hold; 0 for no limit (default: the setting "
      "Limits/MaxTargetFiles, else no limit).",
      "N");
  const QCommandLineOption maxCommandLines(
      "max-command-lines",
      "The most lines one command file may have; 0 for no limit (default: the setting "
      "Limits/MaxCommandLines, else no limit).",
      "N");
  const QCommandLineOption cancelEdit("cancel-edit", "Cancel every variable list.");
  const QCommandLineOption dryRun(
      "dry-run", "Run to the end but write no file, store no setting, execute no SQL.");
  const QCommandLineOption diff("diff", "Print a unified diff of every file the run writes.");
  const QCommandLineOption review(
      "review", "Before writing, show the changes (through $PAGER or less on a terminal) and "
                "ask whether to write the files.");
  const QCommandLineOption recover(
      "recover", "Undo every run that did not finish (also done at every start), then exit.");
  const QCommandLineOption listBackups(
      "list-backups", "List the backups of earlier runs, newest first, then exit.");
  const QCommandLineOption restore(
      "restore", "Put back the files of the run whose backup is NAME, then exit.", "NAME");
  const QCommandLineOption undo(
      "undo",
      "Take the changes of the run whose backup is NAME back out of the files, keeping what was "
      "changed in them since, then exit.",
      "NAME");
  const QCommandLineOption force(
      "force", "With --restore: restore files that were changed after that run too.");
  const QCommandLineOption maxFileLength(
      "max-file-length",
      "The longest target file, in characters (bytes), that the run may write; 0 for no limit "
      "(default: the setting Limits/MaxTargetFileLength, else no limit).",
      "N");
  const QCommandLineOption existingColumn(
      "existing-column",
      "What AddField does with a column that already exists: fail (default), or skip it when "
      "it has the same type.",
      "answer", "fail");
  const QCommandLineOption report(
      "report",
      "How the run reports: text (default), or json: one JSON object on standard output "
      "whatever the outcome.",
      "format", "text");
  const QCommandLineOption summary(
      "summary", "After the report, print on standard error how many files, blocks and "
                 "columns the run changed.");
  const QCommandLineOption wait(
      "wait",
      "How long to wait, in seconds, while another run, restore or recovery writes the same "
      "project (default: as long as it takes on a terminal, else 60).",
      "SECONDS");
  const QCommandLineOption hardLinks(
      "hard-links",
      "A target file with other hard links: split gives it a name of its own and leaves the "
      "others as they were (default: the setting Commit/HardLinks, else split); keep rewrites "
      "it in place, so that every name sees the change.",
      "rule");
  const QCommandLineOption check(
      "check",
      "Report every error of the command file and its includes, and with ROOT_PATH also "
      "missing target files, anchors, blocks already present and Config.inc, without carrying "
      "anything out; exit 1 when anything was found.");
  parser.addOptions({help, version, check, onDuplicate, onPartialDuplicate, onExistingFile, set, validate, useDefaults,
                     useRemembered, cancelEdit, dryRun, diff, review, requireAnchors, endLastLine,
                     maxFileLength, maxPlaceholders, maxTargetFiles, maxCommandLines, existingColumn, report, summary, recover,
                     listBackups, restore, undo, force, wait, hardLinks});
  parser.addPositionalArgument("COMMAND_FILE", "The command file to run.");
  parser.addPositionalArgument("ROOT_PATH", "The project's folder.");

  QStringList args;
  for (int i = 0; i < argc; ++i) args << ToQt(argv[i]);

  CliParseResult result;
  const std::string usage = FromQt(parser.helpText());
  if (!parser.parse(args)) return Refusal("patchloom-run: " + FromQt(parser.errorText()), usage);
  if (parser.isSet(help)) {
    result.output = usage;
    return result;
  }
  if (parser.isSet(version)) {
    result.output = kVersionText + "\n";
    return result;
  }

  CliOptions options;
  options.interactive = interactive;
  if (parser.isSet(wait)) {
    const std::string text = FromQt(parser.value(wait));
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(seconds >= 0) || seconds > 1e9) {
      return Refusal("patchloom-run: --wait takes a number of seconds (got " + text + ")", usage);
    }
    options.waitSeconds = seconds;
  }
  if (parser.isSet(hardLinks)) {
    const std::string text = FromQt(parser.value(hardLinks));
    if (text != "keep" && text != "split") {
      return Refusal("patchloom-run: --hard-links takes split or keep", usage);
    }
    options.keepHardLinks = text == "keep";
  }
  const QStringList positional = parser.positionalArguments();
  const int backupCommands = int(parser.isSet(recover)) + int(parser.isSet(listBackups)) +
                             int(parser.isSet(restore)) + int(parser.isSet(undo));
  if (backupCommands > 0) {
    if (backupCommands > 1 || !positional.isEmpty()) {
      return Refusal(
          "patchloom-run: --recover, --list-backups, --restore and --undo each stand alone", usage);
    }
    // Both promise that nothing is written unseen; these commands have no such mode.
    if (parser.isSet(dryRun) || parser.isSet(review)) {
      return Refusal("patchloom-run: --dry-run and --review go with COMMAND_FILE and ROOT_PATH",
                     usage);
    }
    options.recover = parser.isSet(recover);
    options.listBackups = parser.isSet(listBackups);
    options.restoreName = FromQt(parser.value(restore));
    if (parser.isSet(restore) && options.restoreName.empty()) {
      return Refusal("patchloom-run: --restore takes the name of a backup (see --list-backups)",
                     kWithoutUsage);
    }
    options.undoName = FromQt(parser.value(undo));
    if (parser.isSet(undo) && options.undoName.empty()) {
      return Refusal("patchloom-run: --undo takes the name of a backup (see --list-backups)",
                     kWithoutUsage);
    }
    options.force = parser.isSet(force);
    if (options.force && parser.isSet(undo)) {
      return Refusal("patchloom-run: --force goes with --restore", usage);
    }
    const std::string reportFormat = FromQt(parser.value(report));
    if (reportFormat != "text" && reportFormat != "json") {
      return Refusal("patchloom-run: --report takes text or json", usage);
    }
    options.jsonReport = reportFormat == "json";
    result.options = std::move(options);
    return result;
  }
  if (parser.isSet(force)) return Refusal("patchloom-run: --force goes with --restore", usage);
  options.check = parser.isSet(check);
  if (options.check && (positional.isEmpty() || positional.size() > 2)) {
    return Refusal("patchloom-run: --check takes COMMAND_FILE and an optional ROOT_PATH", usage);
  }
  if (options.check && positional.size() == 1) {
    options.hasRootPath = false;
  } else if (positional.size() != 2) {
    return Refusal("patchloom-run: expected COMMAND_FILE and ROOT_PATH", usage);
  }
  options.cmdFilePath = FromQt(positional[0]);
  if (options.hasRootPath) options.rootPath = FromQt(positional[1]);

  const char* answerRefusal = ReadAnswers(
      parser, interactive,
      AnswerOption<DupAnswer>{onDuplicate, kDupWords, options.onDuplicate,
                              "patchloom-run: --on-duplicate takes ask, proceed, skip or quit"},
      AnswerOption<DupAnswer>{
          onPartialDuplicate, kDupWords, options.onPartialDuplicate,
          "patchloom-run: --on-partial-duplicate takes ask, proceed, skip or quit"},
      AnswerOption<ExistingFileAnswer>{
          onExistingFile, kExistingFileWords, options.onExistingFile,
          "patchloom-run: --on-existing-file takes ask, replace, skip or quit"});
  if (answerRefusal) return Refusal(answerRefusal, usage);

  for (const QString& item : parser.values(set)) {
    const std::string text = FromQt(item);
    const std::size_t eq = text.find('=');
    const std::string name = eq == std::string::npos ? text : text.substr(0, eq);
    if (eq == std::string::npos || name.empty() || name.front() != '#' || name.back() != '#') {
      return Refusal(
          "patchloom-run: --set takes NAME=VALUE with NAME like #DBName# (got " + text + ")",
          usage);
    }
    options.sets.emplace_back(name, text.substr(eq + 1));
  }

  for (const QString& item : parser.values(validate)) {
    const std::string text = FromQt(item);
    const std::size_t eq = text.find('=');
    std::string extension = eq == std::string::npos ? "" : text.substr(0, eq);
    if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
    if (extension.empty() || extension.find_first_of("./\\ \t") != std::string::npos) {
      return Refusal("patchloom-run: --validate takes EXT=COMMAND with EXT like php (got " +
                         text + ")",
                     usage);
    }
    for (char& c : extension) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const std::string command(TrimSpaces(std::string_view(text).substr(eq + 1)));
    if (!command.empty()) {
      const CommandWords words = SplitCommandWords(command);
      if (!words.error.empty()) {
        return Refusal("patchloom-run: --validate " + text + ": the command " + words.error,
                       kWithoutUsage);
      }
    }
    options.validators[extension] = command;
  }

  for (const auto& [option, limit, unit] :
       {std::tuple{&maxFileLength, &options.maxFileLength, "characters"},
        std::tuple{&maxPlaceholders, &options.maxPlaceholders, "placeholders"},
        std::tuple{&maxTargetFiles, &options.maxTargetFiles, "target files"},
        std::tuple{&maxCommandLines, &options.maxCommandLines, "lines"}}) {
    if (!parser.isSet(*option)) continue;
    const std::string text = FromQt(parser.value(*option));
    *limit = ParseLengthLimit(text);
    if (!*limit) {
      return Refusal("patchloom-run: --" + FromQt(option->names().front()) + " takes a number of " +
                         unit + ", 0 for no limit (got " + text + ")",
                     usage);
    }
  }

  const std::string existingColumnAnswer = FromQt(parser.value(existingColumn));
  if (existingColumnAnswer != "fail" && existingColumnAnswer != "skip") {
    return Refusal("patchloom-run: --existing-column takes fail or skip", usage);
  }
  options.skipExistingColumn = existingColumnAnswer == "skip";
  const std::string reportFormat = FromQt(parser.value(report));
  if (reportFormat != "text" && reportFormat != "json") {
    return Refusal("patchloom-run: --report takes text or json", usage);
  }
  options.jsonReport = reportFormat == "json";
  options.summary = parser.isSet(summary);

  options.useDefaults = parser.isSet(useDefaults);
  options.useRemembered = parser.isSet(useRemembered);
  options.requireAnchors = parser.isSet(requireAnchors);
  options.endLastLine = parser.isSet(endLastLine);
  options.cancelEdit = parser.isSet(cancelEdit);
  options.dryRun = parser.isSet(dryRun);
  options.diff = parser.isSet(diff);
  options.review = parser.isSet(review);
  result.options = std::move(options);
  return result;
}
