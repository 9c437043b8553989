/*
 * Turns the command line of patchloom-run into a CliOptions, or into a text and an exit code when
 * there is nothing to run. ParseCliOptions registers the fixed options and those generated from
 * the command table, parses the arguments, answers --help and --version, and checks what both
 * kinds of use share. It then hands its options to one of two paths: the backup commands, or a run
 * or check of a command file. Either path stops at its first refusal, so options are handed back
 * only when all checks passed. SetCommandOptions is a separate step that applies the recorded
 * command options to a RunOptions.
 */
#include "app/cli/CliOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <algorithm>
#include <initializer_list>
#include <span>
#include <string_view>
#include <tuple>
#include <vector>
#include <utility>

#include "app/cli/AnswerWords.h"
#include "interpreter/Blanks.h"
#include "interpreter/Run.h"
#include "interpreter/RunLimits.h"
#include "interpreter/TextFile.h"
#include "qt/QtText.h"
#include "validators/CommandWords.h"

namespace {

// The project's version, in decimal without leading zeros as the window's caption shows it.
const std::string kVersionText = "Patchloom " + std::to_string(PATCHLOOM_VERSION_MAJOR) + "." +
                                 std::to_string(PATCHLOOM_VERSION_MINOR);

const char* kSummary =
    "Runs a Patchloom command file (.tbt) on the project under ROOT_PATH.\n"
    "Target files change on disk only when the whole run succeeded.";

// What a refusal shows when the pointer to the help would not help.
const std::string kWithoutUsage;

// A command line refused with exit code 2: the message on one line and, where the options
// would help, a pointer to them; the whole help would bury the message.
CliParseResult Refusal(const std::string& message, const std::string& usage) {
  // No options are put into a refused result; it carries only the text and the exit code.
  CliParseResult result;
  result.output = message + "\n";
  // Of `usage` only its being empty or not counts here; its text is not printed. Callers pass
  // kWithoutUsage to leave the pointer out.
  if (!usage.empty()) result.output += "Try 'patchloom-run --help' for the options.\n";
  result.exitCode = 2;
  return result;
}

// The help names the program as users call it, not by the path it was started from.
std::string HelpText(const QCommandLineParser& parser) {
  std::string help = FromQt(parser.helpText());
  const std::string usage = "Usage: ";
  const std::size_t options = help.find(" [options]");
  // Only the part between "Usage: " and " [options]" is replaced: "Usage: ./build/patchloom-run
  // [options] COMMAND_FILE" becomes "Usage: patchloom-run [options] COMMAND_FILE". A help text of
  // another shape is returned as it came.
  if (help.rfind(usage, 0) == 0 && options != std::string::npos) {
    help.replace(usage.size(), options - usage.size(), "patchloom-run");
  }
  return help;
}

// An --on-... option of the table's questions, which answers a question of the run before it
// is asked: the question that declares it and its declaration.
struct AnswerOption {
  QCommandLineOption option;
  const AnsweredQuestion* question;
  // A view into the declaration's own text, so the command table must outlive these rows.
  std::string_view name;
};

// Gives one row for each option definition, in the order of the table. A question that declares
// two options yields two rows pointing at the same question, and both then take the same words.
std::vector<AnswerOption> AnswerOptionsOf(const CommandTable& commands) {
  std::vector<AnswerOption> options;
  for (const AnsweredQuestion* question : commands.questions()) {
    for (const AnswerOptionDef& def : question->options) {
      options.push_back(AnswerOption{
          QCommandLineOption(ToQt(std::string(def.name)), ToQt(std::string(def.help)), "answer"),
          question, def.name});
    }
  }
  return options;
}

// Sets the answer of each option from its word, or from "ask" on a terminal and "quit"
// elsewhere when the option is not given; "ask" leaves it unset. The refusal of the first
// option given a word it does not take, or "" when every option took its word.
std::string ReadAnswers(const QCommandLineParser& parser, bool interactive,
                        const std::vector<AnswerOption>& rows, CliOptions& options) {
  for (const AnswerOption& row : rows) {
    // The terminal decides only when the option is absent; a word that was given counts as it
    // stands, "ask" included.
    const std::string given = parser.isSet(row.option) ? FromQt(parser.value(row.option))
                                                       : (interactive ? "ask" : "quit");
    if (given == "ask") continue;
    const std::span<const std::string_view> words = row.question->words;
    const auto word = std::find(words.begin(), words.end(), given);
    // The default "quit" goes through the same lookup as a typed word. Each question's words must
    // therefore include "quit", or a run without a terminal would be refused over an option nobody
    // gave.
    if (word == words.end()) return AnswerOptionRefusal(row.name, words);
    // What is stored is the position of the word, not the word: with the words replace, skip,
    // quit, the answer skip is stored as 1. Reordering a question's words changes what the stored
    // numbers mean.
    options.answers[std::string(row.name)] = static_cast<std::size_t>(word - words.begin());
  }
  return "";
}

// An option of the table that sets how a command works, and its declaration.
struct CommandOption {
  QCommandLineOption option;
  const CommandOptionDef* def;
};

std::vector<CommandOption> CommandOptionsOf(const CommandTable& commands) {
  std::vector<CommandOption> options;
  for (const CommandOptionDef* def : commands.options()) {
    const QString name = ToQt(std::string(def->name));
    const QString help = ToQt(std::string(def->help));
    // A definition without words becomes a switch that takes no value. One with words takes a
    // value whose default is the first word, but that default is not recorded as an answer,
    // because ReadCommandOptions passes over options that were not given.
    options.push_back(CommandOption{
        def->words.empty()
            ? QCommandLineOption(name, help)
            : QCommandLineOption(name, help, "answer", ToQt(std::string(def->words.front()))),
        def});
  }
  return options;
}

// Records each command option given, a switch as word 0. The refusal of the first one given a
// word it does not take ("patchloom-run: --existing-column takes fail or skip"), or "".
std::string ReadCommandOptions(const QCommandLineParser& parser,
                               const std::vector<CommandOption>& rows, CliOptions& options) {
  for (const CommandOption& row : rows) {
    // isSet is true only for an option on the command line, not for one that merely has a default.
    // An absent option leaves no entry, and SetCommandOptions then leaves the run's own value
    // alone.
    if (!parser.isSet(row.option)) continue;
    const std::span<const std::string_view> words = row.def->words;
    std::size_t index = 0;
    if (!words.empty()) {
      const std::string given = FromQt(parser.value(row.option));
      const auto word = std::find(words.begin(), words.end(), given);
      if (word == words.end()) {
        // The list is known to be non-empty here, which front() and subspan(1) both need.
        return "patchloom-run: --" + std::string(row.def->name) + " takes " +
               std::string(words.front()) + WordsAfterAsk(words.subspan(1));
      }
      index = static_cast<std::size_t>(word - words.begin());
    }
    // For a definition with the words fail and skip, --existing-column=skip is recorded as 1 and
    // fail as 0. A switch has no words to search and keeps the 0 it started with.
    options.commandOptions[std::string(row.def->name)] = index;
  }
  return "";
}

// Adds the front end's own options in their order, each followed by the command options listed
// after it, and then those listed after none of them.
void AddInHelpOrder(QCommandLineParser& parser, std::initializer_list<const QCommandLineOption*> own,
                    const std::vector<CommandOption>& commandOptions) {
  // Marks the command options already registered, so that the last loop adds just the rest and
  // none is registered twice.
  std::vector<bool> added(commandOptions.size(), false);
  const auto addListedAfter = [&](const QString& name) {
    for (std::size_t i = 0; i < commandOptions.size(); ++i) {
      // Options that name the same predecessor keep the order they have in the table.
      if (added[i] || ToQt(std::string(commandOptions[i].def->listedAfter)) != name) continue;
      parser.addOption(commandOptions[i].option);
      added[i] = true;
    }
  };
  for (const QCommandLineOption* option : own) {
    parser.addOption(*option);
    // The place is matched by the last name of the option, which is the long one where a short
    // name comes first, as in "h", "help". A definition's listedAfter has to be written that way,
    // without dashes.
    addListedAfter(option->names().back());
  }
  // Also reached by an option whose listedAfter names something outside `own`, such as another
  // command option or "check", since only the options in `own` pull others in behind them.
  for (std::size_t i = 0; i < commandOptions.size(); ++i) {
    if (!added[i]) parser.addOption(commandOptions[i].option);
  }
}

// The options of patchloom-run besides the answer options of the command table, in the order
// that --help lists them.
struct CliOptionDefs {
  // The long name stands last, after the short one; code that takes names().back() relies on this
  // order.
  const QCommandLineOption help{QStringList{"h", "help"}, "Show this help and exit."};
  const QCommandLineOption version{"version", "Show the version and exit."};
  const QCommandLineOption set{"set",
                               "Set a listed variable as if typed in its prompt; NAME with "
                               "both #, e.g. --set '#DBName#=shop'. Repeatable.",
                               "NAME=VALUE"};
  const QCommandLineOption validate{
      "validate",
      "Check each file the run changes or creates whose extension is EXT with COMMAND before "
      "anything is written, %s standing for a copy of the file, e.g. --validate 'php=php -l "
      "%s'; a dry run and a check do so too. EXT= turns the setting Validate/EXT off. "
      "Repeatable.",
      "EXT=COMMAND"};
  const QCommandLineOption useDefaults{"use-defaults",
                                       "Tick \"Use Default Values\" in every variable list."};
  const QCommandLineOption useRemembered{
      "use-remembered",
      "Without a terminal, show the values remembered by earlier runs in the variable lists, as "
      "the window does (default: the command file's values and --set only)."};
  const QCommandLineOption maxPlaceholders{
      "max-placeholders",
      "The most placeholders a run may hold, %SelfPath% included; 0 for no limit (default: the "
      "setting Limits/MaxPlaceholders, else no limit).",
      "N"};
  const QCommandLineOption maxTargetFiles{
      "max-target-files",
      "The most target files one run may hold; 0 for no limit (default: the setting "
      "Limits/MaxTargetFiles, else no limit).",
      "N"};
  const QCommandLineOption maxCommandLines{
      "max-command-lines",
      "The most lines one command file may have; 0 for no limit (default: the setting "
      "Limits/MaxCommandLines, else no limit).",
      "N"};
  const QCommandLineOption maxFileSize{
      "max-file-size",
      "The largest target file a run reads, in bytes, at most 1073741824 (default: the setting "
      "Limits/MaxFileSize, else 1 GiB).",
      "N"};
  const QCommandLineOption cancelEdit{"cancel-edit", "Cancel every variable list."};
  const QCommandLineOption dryRun{
      "dry-run", "Run to the end but write no file, store no setting, execute no SQL."};
  const QCommandLineOption diff{"diff", "Print a unified diff of every file the run writes."};
  const QCommandLineOption review{
      "review", "Before writing, show the changes (through $PAGER or less on a terminal) and "
                "ask whether to write the files."};
  const QCommandLineOption recover{
      "recover", "Undo every run that did not finish (also done at every start), then exit."};
  const QCommandLineOption listBackups{
      "list-backups", "List the backups of earlier runs, newest first, then exit."};
  const QCommandLineOption restore{
      "restore", "Put back the files of the run whose backup is NAME, then exit.", "NAME"};
  const QCommandLineOption undo{
      "undo",
      "Take the changes of the run whose backup is NAME back out of the files, keeping what was "
      "changed in them since, then exit.",
      "NAME"};
  const QCommandLineOption force{
      "force", "With --restore: restore files that were changed after that run too."};
  const QCommandLineOption maxFileLength{
      "max-file-length",
      "The longest target file, in characters (bytes), that the run may write; 0 for no limit "
      "(default: the setting Limits/MaxTargetFileLength, else no limit).",
      "N"};
  // The default "text" is what parser.value returns when the option is absent, so both parse paths
  // can compare the value without asking isSet first.
  const QCommandLineOption report{
      "report",
      "How the run reports: text (default), or json: one JSON object on standard output "
      "whatever the outcome.",
      "format", "text"};
  const QCommandLineOption summary{
      "summary", "After the report, print on standard error how many files, blocks and "
                 "columns the run changed."};
  const QCommandLineOption wait{
      "wait",
      "How long to wait, in seconds, while another run, restore or recovery writes the same "
      "project (default: as long as it takes on a terminal, else 60).",
      "SECONDS"};
  const QCommandLineOption hardLinks{
      "hard-links",
      "A target file with other hard links: split gives it a name of its own and leaves the "
      "others as they were (default: the setting Commit/HardLinks, else split); keep rewrites "
      "it in place, so that every name sees the change.",
      "rule"};
  const QCommandLineOption check{
      "check",
      "Report every error of the command file and its includes, and with ROOT_PATH also "
      "missing target files, anchors, blocks already present and Config.inc, without carrying "
      "anything out; exit 1 when anything was found."};
};

}  // namespace

namespace {

// --recover, --list-backups, --restore NAME or --undo NAME, each alone.
CliParseResult ParseBackupCommand(const QCommandLineParser& parser, const CliOptionDefs& o,
                                  int backupCommands, const QStringList& positional,
                                  const std::string& usage, CliOptions options) {
  CliParseResult result;
  // The count catches two commands together, such as --recover with --undo NAME, which makes 2.
  // Any positional argument is refused as well, because a backup command names no command file.
  if (backupCommands > 1 || !positional.isEmpty()) {
    return Refusal(
        "patchloom-run: --recover, --list-backups, --restore and --undo each stand alone", usage);
  }
  // Both promise that nothing is written unseen; these commands have no such mode.
  if (parser.isSet(o.dryRun) || parser.isSet(o.review)) {
    return Refusal("patchloom-run: --dry-run and --review go with COMMAND_FILE and ROOT_PATH",
                   usage);
  }
  options.recover = parser.isSet(o.recover);
  options.listBackups = parser.isSet(o.listBackups);
  options.restoreName = FromQt(parser.value(o.restore));
  // An absent option also yields an empty value, so an empty name has to mean "not asked for". An
  // explicit --restore= is refused here to keep that meaning clear; --undo below follows the same
  // rule.
  if (parser.isSet(o.restore) && options.restoreName.empty()) {
    return Refusal("patchloom-run: --restore takes the name of a backup (see --list-backups)",
                   kWithoutUsage);
  }
  options.undoName = FromQt(parser.value(o.undo));
  if (parser.isSet(o.undo) && options.undoName.empty()) {
    return Refusal("patchloom-run: --undo takes the name of a backup (see --list-backups)",
                   kWithoutUsage);
  }
  options.force = parser.isSet(o.force);
  if (options.force && parser.isSet(o.undo)) {
    return Refusal("patchloom-run: --force goes with --restore", usage);
  }
  // Needs no isSet: without the option the value is the declared default, text.
  const std::string reportFormat = FromQt(parser.value(o.report));
  if (reportFormat != "text" && reportFormat != "json") {
    return Refusal("patchloom-run: --report takes text or json", usage);
  }
  options.jsonReport = reportFormat == "json";
  result.options = std::move(options);
  return result;
}

// COMMAND_FILE and ROOT_PATH (or --check and COMMAND_FILE alone) with the options of a run.
CliParseResult ParseRunOptions(const QCommandLineParser& parser, const CliOptionDefs& o,
                               const QStringList& positional, bool interactive,
                               const std::vector<AnswerOption>& answerOptions,
                               const std::vector<CommandOption>& commandOptions,
                               const std::string& usage, CliOptions options) {
  // This path is taken only when no backup command was given, so --force has no --restore to go
  // with.
  if (parser.isSet(o.force)) return Refusal("patchloom-run: --force goes with --restore", usage);
  options.check = parser.isSet(o.check);
  if (options.check && (positional.isEmpty() || positional.size() > 2)) {
    return Refusal("patchloom-run: --check takes COMMAND_FILE and an optional ROOT_PATH", usage);
  }
  // A check arrives here with one or two arguments. One clears hasRootPath; two pass the size test
  // below just as a run does. Nothing here sets hasRootPath to true, so it relies on the value a
  // new CliOptions has.
  if (options.check && positional.size() == 1) {
    options.hasRootPath = false;
  } else if (positional.size() != 2) {
    return Refusal("patchloom-run: expected COMMAND_FILE and ROOT_PATH", usage);
  }
  options.cmdFilePath = FromQt(positional[0]);
  if (options.hasRootPath) options.rootPath = FromQt(positional[1]);

  const std::string answerRefusal = ReadAnswers(parser, interactive, answerOptions, options);
  if (!answerRefusal.empty()) return Refusal(answerRefusal, usage);

  for (const QString& item : parser.values(o.set)) {
    const std::string text = FromQt(item);
    // The first equals sign splits the text, so a value may hold more of them: "#Query#=a=b" gives
    // the name #Query# and the value a=b.
    const std::size_t eq = text.find('=');
    const std::string name = eq == std::string::npos ? text : text.substr(0, eq);
    // Without an equals sign `name` is the whole text, so that case is tested by itself:
    // "#DBName#" alone would otherwise pass. The test for an empty name must come before front()
    // and back(), which need a character.
    if (eq == std::string::npos || name.empty() || name.front() != '#' || name.back() != '#') {
      return Refusal(
          "patchloom-run: --set takes NAME=VALUE with NAME like #DBName# (got " + text + ")",
          usage);
    }
    // An empty value is accepted, so "#DBName#=" sets the variable to nothing. Repeated names are
    // all kept, in the order given.
    options.sets.emplace_back(name, text.substr(eq + 1));
  }

  for (const QString& item : parser.values(o.validate)) {
    const std::string text = FromQt(item);
    const std::size_t eq = text.find('=');
    std::string extension = eq == std::string::npos ? "" : text.substr(0, eq);
    // One leading dot is dropped, so ".php=php -l %s" and "php=php -l %s" mean the same. A dot
    // further in, as in "tar.gz", is refused by the next test.
    if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
    // A text without an equals sign left the extension empty and is refused here, so `eq` is a
    // real position when the command is cut out below.
    if (extension.empty() || extension.find_first_of("./\\ \t") != std::string::npos) {
      return Refusal("patchloom-run: --validate takes EXT=COMMAND with EXT like php (got " +
                         text + ")",
                     usage);
    }
    // Folds the ASCII capitals, so that PHP and php share one entry.
    for (char& c : extension) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const std::string command(TrimSpaces(std::string_view(text).substr(eq + 1)));
    if (!command.empty()) {
      // The split is made only for its error, so that a malformed command is refused before the
      // run; the command itself is stored unsplit. An empty command skips this, since it stands
      // for turning the validator off.
      const CommandWords words = SplitCommandWords(command);
      if (!words.error.empty()) {
        return Refusal("patchloom-run: --validate " + text + ": the command " + words.error,
                       kWithoutUsage);
      }
    }
    // When an extension is given twice, the later command replaces the earlier one.
    options.validators[extension] = command;
  }

  // Each row joins an option, the field it fills and the unit its refusal names. The braced list
  // needs rows of one tuple type, so a new limit can join only if its field has the same type as
  // the others.
  for (const auto& [option, limit, unit] :
       {std::tuple{&o.maxFileLength, &options.maxFileLength, "characters"},
        std::tuple{&o.maxPlaceholders, &options.maxPlaceholders, "placeholders"},
        std::tuple{&o.maxTargetFiles, &options.maxTargetFiles, "target files"},
        std::tuple{&o.maxCommandLines, &options.maxCommandLines, "lines"}}) {
    // The field keeps its initial state when the option is absent, which lets a limit that was not
    // given be told from an explicit 0.
    if (!parser.isSet(*option)) continue;
    const std::string text = FromQt(parser.value(*option));
    *limit = ParseLengthLimit(text);
    // `*limit` is the optional field itself, so this asks whether a number was read, not whether
    // it is zero. A 0 passes and stands for no limit.
    if (!*limit) {
      return Refusal("patchloom-run: --" + FromQt(option->names().front()) + " takes a number of " +
                         unit + ", 0 for no limit (got " + text + ")",
                     usage);
    }
  }

  // Kept out of the loop above because its range differs: 0 is refused here instead of meaning no
  // limit, and kMaxTextFileBytes is the largest value accepted, itself included.
  if (parser.isSet(o.maxFileSize)) {
    const std::string text = FromQt(parser.value(o.maxFileSize));
    const std::optional<std::size_t> size = ParseLengthLimit(text);
    if (!size || *size == 0 || *size > kMaxTextFileBytes) {
      return Refusal("patchloom-run: --max-file-size takes a number of bytes from 1 to " +
                         std::to_string(kMaxTextFileBytes) + " (got " + text + ")",
                     usage);
    }
    options.maxFileSize = *size;
  }

  // Comes after the answers and limits, so when several options are wrong, theirs is the refusal
  // shown.
  const std::string commandRefusal = ReadCommandOptions(parser, commandOptions, options);
  if (!commandRefusal.empty()) return Refusal(commandRefusal, usage);
  const std::string reportFormat = FromQt(parser.value(o.report));
  if (reportFormat != "text" && reportFormat != "json") {
    return Refusal("patchloom-run: --report takes text or json", usage);
  }
  options.jsonReport = reportFormat == "json";
  options.summary = parser.isSet(o.summary);

  options.useDefaults = parser.isSet(o.useDefaults);
  options.useRemembered = parser.isSet(o.useRemembered);
  options.cancelEdit = parser.isSet(o.cancelEdit);
  options.dryRun = parser.isSet(o.dryRun);
  options.diff = parser.isSet(o.diff);
  options.review = parser.isSet(o.review);
  CliParseResult result;
  result.options = std::move(options);
  return result;
}

}  // namespace

void SetCommandOptions(const CliOptions& options, RunOptions& runOptions, bool check) {
  for (const CommandOptionDef* def : options.commands->options()) {
    // Walks the table rather than the recorded entries, so the setters run in table order whatever
    // the order on the command line. With `check` set, a definition that is not marked inCheck is
    // passed over even if its option was given.
    const auto given = options.commandOptions.find(def->name);
    if (given == options.commandOptions.end() || (check && !def->inCheck)) continue;
    def->set(runOptions, given->second);
  }
}

// The result keeps a pointer to `commands`, so the table must outlive the options returned.
// `interactive` is stored in them and also decides whether an absent answer option means ask or
// quit.
CliParseResult ParseCliOptions(int argc, char** argv, bool interactive,
                               const CommandTable& commands) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromLatin1(kSummary));
  // Makes a long name after a single dash count as that option: -diff is read as --diff, not as
  // the letters d, i, f, f.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const CliOptionDefs o;
  const std::vector<AnswerOption> answerOptions = AnswerOptionsOf(commands);
  parser.addOptions({o.help, o.version, o.check});
  // The order of registration is the order of the help, which puts the answer options between
  // --check and --set.
  for (const AnswerOption& answer : answerOptions) parser.addOption(answer.option);
  const std::vector<CommandOption> commandOptions = CommandOptionsOf(commands);
  AddInHelpOrder(parser,
                 {&o.set, &o.validate, &o.useDefaults, &o.useRemembered, &o.cancelEdit,
                  &o.dryRun, &o.diff, &o.review, &o.maxFileLength, &o.maxPlaceholders,
                  &o.maxTargetFiles, &o.maxCommandLines, &o.maxFileSize, &o.report, &o.summary,
                  &o.recover, &o.listBackups, &o.restore, &o.undo, &o.force, &o.wait, &o.hardLinks},
                 commandOptions);
  parser.addPositionalArgument("COMMAND_FILE", "The command file to run.");
  parser.addPositionalArgument("ROOT_PATH", "The project's folder.");

  QStringList args;
  // The program's own name goes in too, because the parser takes the first element for it and
  // starts reading options after it.
  for (int i = 0; i < argc; ++i) args << ToQt(argv[i]);

  CliParseResult result;
  // Built only after every option and positional argument is registered, since the text lists what
  // the parser knows at this moment. It is needed before parsing because a failed parse already
  // passes it to Refusal.
  const std::string usage = HelpText(parser);
  // parse() reports a failure by its return value, whereas process() would print and exit by
  // itself. That is why help and version are ordinary options answered by hand below.
  if (!parser.parse(args)) return Refusal("patchloom-run: " + FromQt(parser.errorText()), usage);
  // Comes before the checks of values and arguments, so --help works without a command file. With
  // --version given as well, the help wins.
  if (parser.isSet(o.help)) {
    result.output = usage;
    return result;
  }
  if (parser.isSet(o.version)) {
    result.output = kVersionText + "\n";
    return result;
  }

  CliOptions options;
  options.interactive = interactive;
  options.commands = &commands;
  // --wait and --hard-links are checked before the paths part, so their values reach the backup
  // commands and the runs alike.
  if (parser.isSet(o.wait)) {
    const std::string text = FromQt(parser.value(o.wait));
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // The negated comparison also turns away "nan", which strtod accepts and which is neither
    // below nor above any bound; the upper bound turns away "inf". Text left over after the number
    // is refused too: "1.5" passes, "5s" does not.
    if (text.empty() || *end != '\0' || !(seconds >= 0) || seconds > 1e9) {
      return Refusal("patchloom-run: --wait takes a number of seconds (got " + text + ")", usage);
    }
    options.waitSeconds = seconds;
  }
  if (parser.isSet(o.hardLinks)) {
    const std::string text = FromQt(parser.value(o.hardLinks));
    if (text != "keep" && text != "split") {
      return Refusal("patchloom-run: --hard-links takes split or keep", usage);
    }
    options.keepHardLinks = text == "keep";
  }
  const QStringList positional = parser.positionalArguments();
  // Counts the commands rather than noting that there is one, so that ParseBackupCommand can
  // refuse a combination of them.
  const int backupCommands = int(parser.isSet(o.recover)) + int(parser.isSet(o.listBackups)) +
                             int(parser.isSet(o.restore)) + int(parser.isSet(o.undo));
  if (backupCommands > 0) {
    return ParseBackupCommand(parser, o, backupCommands, positional, usage, std::move(options));
  }
  return ParseRunOptions(parser, o, positional, interactive, answerOptions, commandOptions,
                         usage, std::move(options));
}
