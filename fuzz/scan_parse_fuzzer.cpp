// The scanner, the parser and the source stack on a command file and one file it may include:
// statement after statement until the end of the procedure or the first failure. Only a run
// failure may end it; any other exception or a crash is a fault.
#include <cstdint>
#include <string>

#include "commands/StandardCommands.h"
#include "interpreter/Run.h"
#include "interpreter/ScriptError.h"
#include "interpreter/StatementParser.h"
#include "support/FuzzCheck.h"
#include "support/FuzzInput.h"
#include "support/FuzzServices.h"
#include "support/MemoryCommit.h"
#include "variables/MemorySettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = SplitFuzzInput(data, size, 2);
  MemoryFileSystem fs;
  fs.Put("/c/main.tbt", parts[0]);
  fs.Put("/c/inc.tbt", parts[1]);
  FuzzInteraction ui("");
  MemorySettingsStore settings;
  FuzzDbConnector db;
  MemoryCommit commit(fs);
  Run run(RunServices{ui, fs, settings, commit, StandardCommands()});
  run.Provide<DbConnector>(db);
  try {
    run.srcStack.ResetSrcStack(run.scanner);
    run.srcStack.PushSrcFile(fs, "/c/main.tbt");
    // Each statement takes at least one line, and a file has at most 32767 of them.
    for (int i = 0; i < 1 << 16; ++i) {
      const Statement stmt = ParseStatement(run);
      FUZZ_CHECK(stmt.tokens.size() + (stmt.block ? 1 : 0) <= Statement::kMaxTokens,
                 "token count");
      if (stmt.tokens.empty()) continue;
      if (stmt[0].kind == tkEnd) break;
      if (stmt[0].text == "%") run.srcStack.ExecInclude(fs, stmt[2].text);
    }
  } catch (const RunFailure& failure) {
    FUZZ_CHECK(!failure.description().empty(), "a failure without a description");
  }
  return 0;
}
