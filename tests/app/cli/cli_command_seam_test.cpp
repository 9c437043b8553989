// A command that lives only in this file, with a question, an answer option, a kind of remark,
// options and a count in the summary of its own, runs through patchloom-run's parts: its option
// parsing and help, its answers from the option and from the terminal, its check and its
// summary line. Nothing of the front end names the command; it
// learns of it from the table alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/cli/CliCheck.h"
#include "app/cli/CliInteraction.h"
#include "app/cli/CliOptions.h"
#include "app/cli/CliReport.h"
#include "backups/BackupStore.h"
#include "backups/JournalledCommit.h"
#include "interpreter/AnsweredQuestion.h"
#include "interpreter/CommandTable.h"
#include "interpreter/DiskFileSystem.h"
#include "interpreter/Run.h"
#include "interpreter/RunDriver.h"
#include "interpreter/RunReportDetail.h"
#include "interpreter/ScriptError.h"
#include "interpreter/Statement.h"
#include "support/MemoryFileSystem.h"
#include "support/TempDir.h"
#include "variables/MemorySettingsStore.h"

namespace {

// ---- What the command's folder declares: Stamp("file") asks whether to stamp the file.

enum class StampAnswer { kStamp, kLeave, kQuit };

struct StampQuestion : QuestionWith<StampAnswer> {
  explicit StampQuestion(std::string file) : file(std::move(file)) {}
  std::string_view What() const override { return "the stamp question"; }
  std::string file;
};

struct StampStatistics {
  std::vector<std::string> stamped;
};

void ExecStamp(Run& run, const Statement& stmt) {
  StampQuestion question(stmt.Arg(1).text);
  switch (AskUser(run.ui(), question)) {
    case StampAnswer::kStamp: run.Get<StampStatistics>().stamped.push_back(question.file); break;
    case StampAnswer::kLeave: break;
    case StampAnswer::kQuit: RaiseScriptError("Cmd", "Not stamped (" + question.file + ")");
  }
}

constexpr std::string_view kStampWords[] = {"stamp", "leave", "quit"};
constexpr std::string_view kStampDone[] = {"stamping it", "leaving it", "quitting"};
constexpr AnswerOptionDef kStampOptions[] = {
    {"on-stamp", "Answer to the stamp question: ask, stamp, leave or quit."}};
constexpr CheckRemarkKind kStampRemark{"stamp", "stamp asked", "stamps asked"};

std::string StampFound(const Question& q) {
  return static_cast<const StampQuestion&>(q).file + " may be stamped";
}
std::vector<ShownPart> StampShown(const Question& q) {
  return {{ShownPart::Kind::kReport, "Stamp " + static_cast<const StampQuestion&>(q).file},
          {ShownPart::Kind::kAsIs, "?\n"}};
}

constexpr AnsweredQuestion kStampAnswers{
    AnswersOf<StampQuestion>::Type,
    kStampWords,
    kStampDone,
    kStampOptions,
    "[s]tamp, [l]eave or [q]uit? ",
    static_cast<std::size_t>(StampAnswer::kQuit),
    static_cast<std::size_t>(StampAnswer::kLeave),
    &kStampRemark,
    AnswersOf<StampQuestion>::OnlyOption,
    StampFound,
    StampFound,
    StampShown,
    AnswersOf<StampQuestion>::Answer,
};

// How the stamps look, set by the front end: --loud-stamps (a switch, a check takes it too) and
// --stamp-ink=black|red (not in a check).
struct StampOptions {
  bool loud = false;
  std::size_t ink = 0;
};

constexpr std::string_view kInkWords[] = {"black", "red"};
void SetLoud(RunOptions& options, std::size_t) { options.For<StampOptions>().loud = true; }
void SetInk(RunOptions& options, std::size_t word) { options.For<StampOptions>().ink = word; }

constexpr CommandOptionDef kLoudOption{
    "loud-stamps", "Stamp in capitals.", {}, "review", true, SetLoud};
constexpr CommandOptionDef kInkOption{
    "stamp-ink", "The ink of the stamps: black (default) or red.", kInkWords, "no-such-option",
    false, SetInk};

std::string StampSummary(const Run& run, std::span<const std::string>) {
  const std::size_t stamped = run.Get<StampStatistics>().stamped.size();
  return stamped == 0 ? "" : Counted(stamped, "file stamped", "files stamped");
}

// ---- The table that registers it.

constexpr CommandDef kStampRows[] = {{"Stamp", {ArgKind::kString}, false, ExecStamp}};
constexpr ReportPart kStampReportParts[] = {{nullptr, nullptr, nullptr, nullptr, StampSummary}};
constexpr const AnsweredQuestion* kStampQuestions[] = {&kStampAnswers};
constexpr const CommandOptionDef* kStampOptionDefs[] = {&kLoudOption, &kInkOption};
constexpr CommandTable kStampCommands{kStampRows, {}, kStampReportParts, kStampQuestions,
                                      kStampOptionDefs};

// ---- patchloom-run's side, as its main() puts it together.

std::FILE* StreamWith(const std::string& text) {
  std::FILE* f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  return f;
}

std::string ContentOf(std::FILE* f) {
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  std::fclose(f);
  return text;
}

CliParseResult Parse(std::vector<std::string> args, bool interactive) {
  args.insert(args.begin(), "patchloom-run");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  return ParseCliOptions(static_cast<int>(argv.size()), argv.data(), interactive,
                         kStampCommands);
}

struct Outcome {
  RunOutcome outcome = RunOutcome::kFailed;
  std::vector<std::string> stamped;
  std::string err;  // standard error: the notes and the prompts
  std::string summary;  // the --summary line
};

Outcome RunStamps(const CliOptions& options, const std::string& typed) {
  TempDir dir;
  const std::string cmd =
      dir.Write("stamps.tbt", "Proc P\r\nStamp(\"a.txt\")\r\nStamp(\"b.txt\")\r\nEnd Proc\r\n");
  std::FILE* in = StreamWith(typed);
  std::FILE* out = StreamWith("");
  std::FILE* err = StreamWith("");
  CliInteraction ui(options, in, out, err);
  DiskFileSystem fs;
  MemorySettingsStore settings;
  MemoryFileSystem folders;
  const BackupStore backups("/backups");
  JournalledCommit commit(backups, settings, folders);
  Run run(RunServices{ui, fs, settings, commit, *options.commands});
  Outcome outcome;
  outcome.outcome = ProcessCmdFile(run, cmd, dir.str());
  outcome.stamped = run.Get<StampStatistics>().stamped;
  outcome.summary = SummaryLine(run, CliCommitRecord{});
  std::fclose(in);
  ContentOf(out);
  outcome.err = ContentOf(err);
  return outcome;
}

TEST(CliCommandSeam, TheOptionOfANewCommandsQuestionIsParsedAndAnswersIt) {
  const struct {
    std::vector<std::string> args;
    bool interactive;
    const char* typed;
    RunOutcome outcome;
    std::vector<std::string> stamped;
    const char* err;  // what standard error starts with; a failed run's report follows
  } cases[] = {
      {{"--on-stamp=stamp"}, false, "", RunOutcome::kSuccess, {"a.txt", "b.txt"},
       "patchloom-run: a.txt may be stamped; stamping it (--on-stamp=stamp)\n"
       "patchloom-run: b.txt may be stamped; stamping it (--on-stamp=stamp)\n"},
      {{"--on-stamp=leave"}, false, "", RunOutcome::kSuccess, {},
       "patchloom-run: a.txt may be stamped; leaving it (--on-stamp=leave)\n"
       "patchloom-run: b.txt may be stamped; leaving it (--on-stamp=leave)\n"},
      // Without a terminal and without the option, the question is answered quit.
      {{}, false, "", RunOutcome::kFailed, {},
       "patchloom-run: a.txt may be stamped; quitting (--on-stamp=quit)\n"},
      // On a terminal the word, or its first letter in any case, is asked for until given.
      {{}, true, "x\nS\nleave\n", RunOutcome::kSuccess, {"a.txt"},
       "Stamp a.txt?\n[s]tamp, [l]eave or [q]uit? [s]tamp, [l]eave or [q]uit? "
       "Stamp b.txt?\n[s]tamp, [l]eave or [q]uit? "},
      // The end of the input answers as the declaration says.
      {{"--on-stamp=ask"}, false, "", RunOutcome::kFailed, {},
       "Stamp a.txt?\n[s]tamp, [l]eave or [q]uit? \n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"stamps.tbt", "root"});
    const CliParseResult parsed = Parse(args, c.interactive);
    ASSERT_TRUE(parsed.options) << parsed.output;
    const Outcome outcome = RunStamps(*parsed.options, c.typed);
    const std::string where = c.args.empty() ? "no option" : c.args[0];
    EXPECT_EQ(outcome.outcome, c.outcome) << where;
    EXPECT_EQ(outcome.stamped, c.stamped) << where;
    // The summary line has the command's count where it stamped any, and is the front end's
    // own line where it did not.
    EXPECT_EQ(outcome.summary,
              c.stamped.empty() ? "0 files changed\n"
                                : "0 files changed, " + Counted(c.stamped.size(), "file stamped",
                                                                "files stamped") + "\n")
        << where;
    const std::string err = c.err;
    EXPECT_EQ(outcome.err.substr(0, err.size()), err) << where;
    EXPECT_EQ(outcome.err.find("Not stamped (a.txt)") == err.size(),
              c.outcome == RunOutcome::kFailed)
        << where << "\n" << outcome.err;
  }
}

TEST(CliCommandSeam, TheOptionIsInTheHelpAndRefusesAWordOfNoAnswer) {
  const CliParseResult help = Parse({"--help"}, false);
  EXPECT_NE(help.output.find("--on-stamp <answer>"), std::string::npos) << help.output;
  EXPECT_NE(help.output.find("Answer to the stamp question"), std::string::npos);
  // The standard table's options are not the new command's.
  EXPECT_EQ(help.output.find("--on-duplicate"), std::string::npos);

  const CliParseResult refused = Parse({"--on-stamp=later", "stamps.tbt", "root"}, false);
  EXPECT_FALSE(refused.options);
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.output.substr(0, refused.output.find('\n')),
            "patchloom-run: --on-stamp takes ask, stamp, leave or quit");
}

TEST(CliCommandSeam, TheOptionsOfANewCommandAreListedParsedAndSetTheRunsOptions) {
  const std::string help = Parse({"--help"}, false).output;
  const std::size_t loud = help.find("--loud-stamps ");
  const std::size_t ink = help.find("--stamp-ink <answer>");
  ASSERT_NE(loud, std::string::npos) << help;
  ASSERT_NE(ink, std::string::npos) << help;
  // Listed after the option it names, before the front end's next one; one listed after an
  // option the front end does not have comes after all of them.
  EXPECT_LT(help.find("--review "), loud);
  EXPECT_LT(loud, help.find("--max-file-length "));
  EXPECT_LT(help.find("--hard-links "), ink);

  constexpr std::size_t kKept = 7;
  const struct {
    std::vector<std::string> args;
    bool loud;
    std::size_t ink;   // kKept: the run's own value stays, as the option was not given
    bool loudInCheck;  // the ink is never set in a check
  } cases[] = {
      {{}, false, kKept, false},
      {{"--loud-stamps"}, true, kKept, true},
      {{"--stamp-ink=red"}, false, 1, false},
      {{"--stamp-ink", "black", "--loud-stamps"}, true, 0, true},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"stamps.tbt", "root"});
    const CliParseResult parsed = Parse(args, false);
    ASSERT_TRUE(parsed.options) << parsed.output;
    const std::string where = c.args.empty() ? "no option" : c.args[0];
    RunOptions run;
    run.For<StampOptions>().ink = kKept;
    SetCommandOptions(*parsed.options, run, false);
    EXPECT_EQ(run.For<StampOptions>().loud, c.loud) << where;
    EXPECT_EQ(run.For<StampOptions>().ink, c.ink) << where;
    RunOptions check;
    check.For<StampOptions>().ink = kKept;
    SetCommandOptions(*parsed.options, check, true);
    EXPECT_EQ(check.For<StampOptions>().loud, c.loudInCheck) << where;
    EXPECT_EQ(check.For<StampOptions>().ink, kKept) << where;
  }

  const CliParseResult refused = Parse({"--stamp-ink=blue", "stamps.tbt", "root"}, false);
  EXPECT_FALSE(refused.options);
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.output.substr(0, refused.output.find('\n')),
            "patchloom-run: --stamp-ink takes black or red");
}

TEST(CliCommandSeam, ACheckListsTheQuestionAsTheRemarkItsCommandDeclares) {
  TempDir dir;
  const std::string cmd = dir.Write("stamps.tbt", "Proc P\r\nStamp(\"a.txt\")\r\nEnd Proc\r\n");
  for (const bool json : {false, true}) {
    std::vector<std::string> args = {"--check", cmd};
    if (json) args.insert(args.begin(), "--report=json");
    const CliParseResult parsed = Parse(args, false);
    ASSERT_TRUE(parsed.options) << parsed.output;
    DiskFileSystem fs;
    std::FILE* out = StreamWith("");
    EXPECT_EQ(RunCheck(*parsed.options, fs, out), 1);
    const std::string report = ContentOf(out);
    if (json) {
      EXPECT_NE(report.find("\"kind\":\"stamp\""), std::string::npos) << report;
    } else {
      EXPECT_EQ(report, cmd + ", line 2: a.txt may be stamped\n    >>> Stamp(\"a.txt\")\n"
                              "0 errors, 1 stamp asked, 0 notes in " + cmd + "\n");
    }
  }
}

}  // namespace
