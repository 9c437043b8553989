// A command that lives only in this file, with its own row, question, statistics, option,
// service, end step and report part, runs through the interpreter and a scripted front end:
// what a new command's folder needs of the interpreter is all there already.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "interpreter/CommandTable.h"
#include "interpreter/Question.h"
#include "interpreter/Run.h"
#include "interpreter/RunReportDetail.h"
#include "interpreter/ScriptError.h"
#include "interpreter/Statement.h"
#include "interpreter/UserInteraction.h"
#include "support/MemoryRunHarness.h"

namespace {

// ---- What the command's folder declares.

// Stamp(FILE) asks which stamp to put on FILE.
struct StampQuestion : QuestionWith<std::string> {
  explicit StampQuestion(std::string file) : file(std::move(file)) {}
  std::string_view What() const override { return "the stamp question"; }
  std::string file;
};

// What the run's Stamp statements did, and what the end of the run did.
struct StampStatistics {
  std::vector<std::string> stamped;
  bool ended = false;
};

// Set by the front end, kept from run to run.
struct StampOptions {
  std::string prefix;
};

// Provided by the front end.
struct StampClock {
  std::string now;
};

void ExecStamp(Run& run, const Statement& stmt) {
  const Token& file = stmt.Arg(1);
  const std::string name =
      file.kind == tkPlaceholder ? run.placeholders.GetOrAddPlaceholder(file.text) : file.text;
  StampQuestion question(name);
  const std::string stamp = AskUser(run.ui(), question);
  run.Get<StampStatistics>().stamped.push_back(run.options.For<StampOptions>().prefix + name +
                                               ":" + stamp + "@" +
                                               run.Service<StampClock>().now);
}

void EndStamps(Run& run) { run.Get<StampStatistics>().ended = true; }

std::string StampsReported(const Run& run) {
  return "Stamped: " + std::to_string(run.Get<StampStatistics>().stamped.size());
}

// ---- The one row (and the end step and report part) that registers it.

constexpr CommandDef kStampRows[] = {
    {"Stamp", {ArgKind::kStringOrPlaceholder}, false, ExecStamp},
};
constexpr RunEndStep kStampEndSteps[] = {EndStamps};
constexpr ReportPart kStampReportParts[] = {{StampsReported, nullptr}};
constexpr CommandTable kStampCommands{kStampRows, kStampEndSteps, kStampReportParts};

class CommandSeam : public ::testing::Test {
 protected:
  CommandSeam() : h_(std::make_unique<UnavailableDbConnector>(), kStampCommands) {}

  RunOutcome Run(const std::string& content) {
    path_ = h_.dir.Write("main.tbt", content);
    return h_.Process(path_, h_.dir.str());
  }

  MemoryRunHarness h_;
  std::string path_;
  StampClock clock_{"noon"};
};

const char* const kTwoStamps =
    "Proc P\r\n#F# = \"b.txt\"\r\nStamp(\"a.txt\")\r\nStamp(#F#)\r\nEnd Proc\r\n";

TEST_F(CommandSeam, ACommandOfItsOwnAsksItsQuestionAndKeepsItsStatistics) {
  // ---- The front end's side: one handler, the option, the service.
  std::vector<std::string> asked;
  h_.ui.handlers().On<StampQuestion>([&](const StampQuestion& q) {
    asked.push_back(q.file);
    return std::string("ok");
  });
  h_.run.options.For<StampOptions>().prefix = ">";
  h_.run.Provide<StampClock>(clock_);

  ASSERT_EQ(Run(kTwoStamps), RunOutcome::kSuccess) << h_.LastBoxText();
  EXPECT_EQ(asked, (std::vector<std::string>{"a.txt", "b.txt"}));
  const StampStatistics& stats = std::as_const(h_.run).Get<StampStatistics>();
  EXPECT_EQ(stats.stamped, (std::vector<std::string>{">a.txt:ok@noon", ">b.txt:ok@noon"}));
  EXPECT_TRUE(stats.ended);
  EXPECT_EQ(SuccessDetail(h_.run), "Stamped: 2");

  // The next run starts with no statistics of this one; the option is kept.
  ASSERT_EQ(Run("Proc P\r\nStamp(\"c.txt\")\r\nEnd Proc\r\n"), RunOutcome::kSuccess);
  EXPECT_EQ(h_.run.Get<StampStatistics>().stamped, std::vector<std::string>{">c.txt:ok@noon"});
}

TEST_F(CommandSeam, AQuestionNoHandlerAnswersFailsTheRunAtItsStatement) {
  h_.run.Provide<StampClock>(clock_);
  ASSERT_EQ(Run(kTwoStamps), RunOutcome::kFailed);
  EXPECT_EQ(h_.LastBoxText(), "No answer to the stamp question: this program cannot ask it"
                              "\r\n\r\n>>> Stamp(\"a.txt\")\r\n\r\n" +
                                  path_ + ", line 3");
  ASSERT_TRUE(h_.run.stats.failure.has_value());
  EXPECT_EQ(h_.run.stats.failure->source, "Gen");
  EXPECT_TRUE(h_.run.Get<StampStatistics>().stamped.empty());
  EXPECT_FALSE(h_.run.Get<StampStatistics>().ended);
}

TEST_F(CommandSeam, AServiceTheFrontEndDidNotProvideFailsTheRun) {
  h_.ui.handlers().On<StampQuestion>([](const StampQuestion&) { return std::string("ok"); });
  ASSERT_EQ(Run(kTwoStamps), RunOutcome::kFailed);
  EXPECT_EQ(h_.LastBoxText().rfind(
                "A service that the command needs is missing: this program provides no ", 0),
            0u)
      << h_.LastBoxText();
}

// The arguments are checked against the row before the executor runs, with one message for
// each kind: the count first, then each argument in order.
void ExecNothing(Run&, const Statement&) {}

constexpr CommandDef kKindRows[] = {
    {"Kinds", {ArgKind::kAny, ArgKind::kString, ArgKind::kStringOrPlaceholder}, false, ExecNothing},
};
constexpr CommandTable kKindCommands{kKindRows};

struct ArgumentCase {
  const char* statement;
  const char* failure;  // "" for none
};

const ArgumentCase kArgumentCases[] = {
    {"Kinds(Above, \"s\", #P#)", ""},
    {"Kinds(#A#, \"s\", \"t\")", ""},
    {"Kinds(Above, \"s\")", "Wrong Number of Argument in Kinds"},
    {"Kinds(Above, \"s\", #P#, x)", "Wrong Number of Argument in Kinds"},
    {"Kinds", "Wrong Number of Argument in Kinds"},
    {"Kinds(Above, #S#, #P#)", "Invalid Argument [ the 2nd argument in 'Kinds' ] String Expected"},
    {"Kinds(Above, s, Ident)", "Invalid Argument [ the 2nd argument in 'Kinds' ] String Expected"},
    {"Kinds(Above, \"s\", Ident)",
     "Invalid Argument [ the 3rd argument in 'Kinds' ] Variable/String Expected"},
};

TEST(CommandArguments, AreCheckedAgainstTheRowWithOneMessageForEachKind) {
  for (const ArgumentCase& c : kArgumentCases) {
    SCOPED_TRACE(c.statement);
    MemoryRunHarness h(std::make_unique<UnavailableDbConnector>(), kKindCommands);
    const std::string path =
        h.dir.Write("main.tbt", std::string("Proc P\r\n") + c.statement + "\r\nEnd Proc\r\n");
    const RunOutcome outcome = h.Process(path, h.dir.str());
    if (*c.failure == '\0') {
      EXPECT_EQ(outcome, RunOutcome::kSuccess) << h.LastBoxText();
      continue;
    }
    EXPECT_EQ(outcome, RunOutcome::kFailed);
    EXPECT_EQ(h.LastBoxText(), std::string(c.failure) + "\r\n\r\n>>> " + c.statement +
                                   "\r\n\r\n" + path + ", line 2");
    ASSERT_TRUE(h.run.stats.failure.has_value());
    EXPECT_EQ(h.run.stats.failure->source, "Cmd");
  }
}

}  // namespace
