// A whole run over a file system in memory, with the dialogs answered from the input. Parts of
// the input: the main command file, an included command file, a target file, Config.inc and the
// answers. Whatever they hold, nothing outside the root is written, a run that fails changes no
// file.
#include <cstdint>
#include <string>

#include "commands/StandardCommands.h"
#include "database/AddFieldState.h"
#include "interpreter/Run.h"
#include "interpreter/RunDriver.h"
#include "support/FuzzCheck.h"
#include "support/FuzzInput.h"
#include "support/FuzzServices.h"
#include "support/MemoryCommit.h"
#include "variables/MemorySettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = SplitFuzzInput(data, size, 5);
  MemoryFileSystem fs;
  fs.Put("/w/cmd/main.tbt", parts[0]);
  fs.Put("/w/cmd/inc.tbt", parts[1]);
  fs.Put("/w/root/a.php", parts[2]);
  fs.Put("/w/root/Config.inc", parts[3]);
  fs.Put("/w/root/sub/b.php", "<?php\r\n  // MENU\r\n?>\r\n");
  fs.Put("/w/outside.php", "// MENU\r\n");
  fs.Put("/w/cmd/outside.tbt", "// MENU\r\n");
  const auto before = fs.files();

  FuzzInteraction ui(parts[4]);
  MemorySettingsStore settings;
  FuzzDbConnector db;
  MemoryCommit commit(fs);
  Run run(RunServices{ui, fs, settings, commit, StandardCommands()});
  run.Provide<DbConnector>(db);
  run.options.For<AddFieldOptions>().existingColumn =
      parts[4].size() % 2 == 0 ? ExistingColumnRule::kFail : ExistingColumnRule::kSkip;
  const RunOutcome outcome = ProcessCmdFile(run, "/w/cmd/main.tbt", "/w/root");

  for (const std::string& path : fs.writtenPaths()) {
    FUZZ_CHECK(path.rfind("/w/root/", 0) == 0, "a write outside the root");
  }
  if (outcome != RunOutcome::kSuccess) FUZZ_CHECK(fs.files() == before, "a failed run wrote");
  FUZZ_CHECK(ui.reports == 1, "a run shows exactly one report or the overflow box");
  return 0;
}
