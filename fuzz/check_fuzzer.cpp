// A check of a command file over a file system in memory, without and with a root path. Parts of
// the input: the main command file, an included command file, a target file, Config.inc and the
// answers. Whatever they hold, the check ends, writes nothing and gives every finding a whole
// place; and when the check without a root path finds nothing, a run of the same files fails
// with no error of the language (source "Scan", "Gen" or "File"), since the check read what the
// run reads.
#include <cstdint>
#include <optional>
#include <string>

#include "commands/StandardCommands.h"
#include "interpreter/CheckRun.h"
#include "interpreter/Run.h"
#include "interpreter/RunDriver.h"
#include "support/FuzzCheck.h"
#include "support/FuzzInput.h"
#include "support/FuzzServices.h"
#include "support/MemoryCommit.h"
#include "variables/MemorySettingsStore.h"

namespace {

// The check's findings, each checked for a whole place.
CheckLog CheckOnce(MemoryFileSystem& fs, const std::string& answers,
                   const std::optional<std::string>& root) {
  FuzzInteraction ui(answers);
  MemorySettingsStore settings;
  FuzzDbConnector db;
  MemoryCommit commit(fs);
  Run run(RunServices{ui, fs, settings, commit, StandardCommands()});
  run.Provide<DbConnector>(db);
  CheckLog log;
  CheckCmdFile(run, "/w/cmd/main.tbt", root, log);
  for (const CheckFinding& finding : log.findings()) {
    FUZZ_CHECK((finding.lineNumber == 0) == finding.commandFile.empty(), "a half place");
    FUZZ_CHECK(finding.lineNumber >= 0, "a line number below 0");
    FUZZ_CHECK(!finding.description.empty(), "a finding without words");
  }
  return log;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = SplitFuzzInput(data, size, 5);
  MemoryFileSystem fs;
  fs.Put("/w/cmd/main.tbt", parts[0]);
  fs.Put("/w/cmd/inc.tbt", parts[1]);
  fs.Put("/w/root/a.php", parts[2]);
  fs.Put("/w/root/Config.inc", parts[3]);
  fs.Put("/w/outside.php", "// MENU\r\n");
  const auto before = fs.files();

  const CheckLog withoutRoot = CheckOnce(fs, parts[4], std::nullopt);
  CheckOnce(fs, parts[4], "/w/root");
  FUZZ_CHECK(fs.writtenPaths().empty() && fs.files() == before, "a check wrote");

  if (withoutRoot.findings().empty()) {
    FuzzInteraction ui(parts[4]);
    MemorySettingsStore settings;
    FuzzDbConnector db;
    MemoryCommit commit(fs);
    Run run(RunServices{ui, fs, settings, commit, StandardCommands()});
    run.Provide<DbConnector>(db);
    if (ProcessCmdFile(run, "/w/cmd/main.tbt", "/w/root") == RunOutcome::kFailed) {
      const std::string& source = run.stats.failure->source;
      FUZZ_CHECK(source != "Scan" && source != "Gen" && source != "File",
                 "a run failed with an error of the language that the check did not find");
    }
  }
  return 0;
}
