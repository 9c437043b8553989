// What the review of the files to write shows of each file comes from the commands, each part
// by the command's own type: a command that lives only in this file puts its count there, and
// the shared table of target files passes on the parts of the table's commands and no others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "interpreter/CommandTable.h"
#include "interpreter/Run.h"
#include "interpreter/Statement.h"
#include "support/MemoryRunHarness.h"
#include "targets/InsertStatistics.h"
#include "targets/ReviewQuestion.h"
#include "targets/TargetFileOptions.h"
#include "targets/TargetFileTable.h"

namespace {

// ---- What the command's folder declares: Shout("file") puts the file's text in capitals.

struct ShoutStatistics {
  std::map<std::size_t, int> shouts;  // by index in the run's table of target files
};

// What the review shows of one file.
struct ShoutCounts {
  int shouts = 0;
};

void ExecShout(Run& run, const Statement& stmt) {
  TargetFileTable& targets = run.Get<TargetFileTable>();
  const TargetIndex index = targets.LoadTargetFile(run, stmt.Arg(1).text);
  std::string text = targets[index].content;
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  targets[index].ReplaceContent(std::move(text));
  ++run.Get<ShoutStatistics>().shouts[static_cast<std::size_t>(index)];
}

void ShoutFileParts(const Run& run, std::size_t file, PartBag& parts) {
  const std::map<std::size_t, int>& shouts = run.Get<ShoutStatistics>().shouts;
  if (const auto found = shouts.find(file); found != shouts.end()) {
    parts.Get<ShoutCounts>().shouts = found->second;
  }
}

constexpr CommandDef kShoutRows[] = {{"Shout", {ArgKind::kString}, false, ExecShout}};
constexpr RunEndStep kShoutEndSteps[] = {CommitRunTargetFiles};
constexpr ReportPart kShoutReportParts[] = {
    {.fileParts = ShoutFileParts},
};
constexpr CommandTable kShoutCommands{kShoutRows, kShoutEndSteps, kShoutReportParts};

TEST(ReviewParts, EachFileToWriteCarriesThePartsOfTheTablesCommandsByType) {
  MemoryRunHarness h(std::make_unique<UnavailableDbConnector>(), kShoutCommands);
  h.Write("a.txt", "a\r\n");
  h.Write("b.txt", "b\r\n");
  h.run.options.For<TargetFileOptions>().reviewBeforeWriting = true;
  std::map<std::string, int> reviewed;  // each file's count, -1 for a file with no count
  bool insertCountsSeen = false;
  h.ui.handlers().On<ReviewQuestion>([&](const ReviewQuestion& review) {
    for (const WrittenTargetFile& file : review.files) {
      const ShoutCounts* counts = file.parts.Find<ShoutCounts>();
      reviewed[std::string(file.name)] = counts != nullptr ? counts->shouts : -1;
      insertCountsSeen = insertCountsSeen || file.parts.Find<InsertCounts>() != nullptr;
    }
    return true;
  });

  ASSERT_EQ(h.RunCmd("Proc P\r\nShout(\"a.txt\")\r\nShout(\"b.txt\")\r\nShout(\"a.txt\")\r\n"
                     "End Proc\r\n"),
            RunOutcome::kSuccess)
      << h.LastBoxText();
  EXPECT_EQ(reviewed, (std::map<std::string, int>{{"a.txt", 2}, {"b.txt", 1}}));
  // Insert is not in this table, so no file carries its counts.
  EXPECT_FALSE(insertCountsSeen);
  EXPECT_EQ(h.Read("a.txt"), "A\r\n");
}

}  // namespace
