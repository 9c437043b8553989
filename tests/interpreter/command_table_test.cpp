/*
 * Checks that the interpreter learns its commands from the table it is given, by running command
 * files against a small table of recording commands and by listing the rows of the standard table.
 * Each recorded row ends in ExecRecorded, which appends what it was handed to the shared vector
 * executed. A test that processes a file therefore empties that vector first and compares it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/CommandTable.h"
#include "interpreter/Statement.h"
#include "support/MemoryRunHarness.h"

namespace {

// What the test's commands saw: the name and every token after it, "|" between them.
std::vector<std::string> executed;

// The rows are constexpr and hold a plain function, which can carry no state, so the record goes
// to a vector at namespace scope.
void ExecRecorded(Run&, const Statement& stmt) {
  std::string seen = stmt[0].text;
  for (std::size_t i = 1; i < stmt.tokens.size(); ++i) seen += "|" + stmt[i].text;
  if (stmt.block) seen += "|" + *stmt.block;
  executed.push_back(seen);
}

// A language of three commands that the interpreter has never heard of, one of them with a block.
constexpr CommandDef kRecordedRows[] = {
    {"Note", {ArgKind::kString, ArgKind::kAny}, false, ExecRecorded},
    {"Block", {ArgKind::kAny}, true, ExecRecorded},
    {"Bare", {}, false, ExecRecorded},
};
constexpr CommandTable kRecordedCommands{kRecordedRows};

TEST(CommandTable, OneRowIsAllTheInterpreterNeedsOfACommand) {
  executed.clear();
  MemoryRunHarness h(std::make_unique<UnavailableDbConnector>(), kRecordedCommands);
  const std::string path = h.dir.Write(
      "main.tbt", "Proc P\r\nNote(\"a\", #X#)\r\nBlock(\"END\")\r\n  x\r\nEND\r\nBare\r\nEnd Proc\r\n");
  EXPECT_EQ(h.Process(path, h.dir.str()), RunOutcome::kSuccess);
  // The placeholder reaches the command as its name #X#, and the block keeps its indentation and
  // its CR LF.
  EXPECT_EQ(executed, (std::vector<std::string>{"Note|a|#X#", "Block|END|  x\r\n", "Bare"}));
}

TEST(CommandTable, ACommandOutsideTheTableIsUnknown) {
  executed.clear();
  MemoryRunHarness h(std::make_unique<UnavailableDbConnector>(), kRecordedCommands);
  const std::string path =
      h.dir.Write("main.tbt", "Proc P\r\nBare\r\nEdit(\"T\", \"#A#\")\r\nEnd Proc\r\n");
  EXPECT_EQ(h.Process(path, h.dir.str()), RunOutcome::kFailed);
  EXPECT_EQ(h.LastBoxText(), "Unknown command( 'Edit' )\r\n\r\n>>> Edit(\"T\", \"#A#\")"
                                    "\r\n\r\n" + path + ", line 3");
  EXPECT_EQ(executed, std::vector<std::string>{"Bare"});
}

TEST(StandardCommands, AreInsertRemoveCopyFileEditAndAddFieldInsertAndRemoveWithABlock) {
  std::vector<std::string> rows;
  for (const CommandDef& row : StandardCommands().rows()) {
    rows.push_back(std::string(row.name) + (row.capturesBlock ? " with a block" : ""));
  }
  // Vectors compare in order, so moving a row fails here too.
  EXPECT_EQ(rows, (std::vector<std::string>{"Insert with a block", "Remove with a block",
                                            "CopyFile", "Edit", "AddField"}));
}

}  // namespace
