/*
 * Sets the stage for the backup tests and looks at what a crashed run left behind.
 * ThreeFileProject writes its files and builds their command file with Proc; StepOf turns an
 * operation in one run's log into the step at which another run is made to crash.
 * UnfinishedBackups and RecoverAsNextStart then go to the store through a new DiskFolderOps, not
 * the harness's.
 */
#include "BackupTestSupport.h"

#include "backups/DiskFolderOps.h"

std::string Proc(const std::vector<std::string>& body) {
  std::string text = "Proc P\r\n";
  for (const std::string& line : body) text += line + "\r\n";
  return text + "End Proc\r\n";
}

ThreeFileProject::ThreeFileProject(RunHarness& h) {
  h.Write("1.php", T("1¶"));
  h.Write("sub/2.php", T("2¶"));
  h.Write("3.php", T("3¶"));
  before = h.SnapshotProject();
  after = {{"1.php", T("1¶x¶")}, {"sub/2.php", T("2¶x¶")}, {"3.php", T("3¶x¶")}};
  cmd = Proc({
      "Insert(Above, EOF, \"1.php\", \"//END\")",
      "x",
      "//END",
      "Insert(Above, EOF, \"sub\\2.php\", \"//END\")",
      "x",
      "//END",
      "Insert(Above, EOF, \"3.php\", \"//END\")",
      "x",
      "//END",
  });
}

std::vector<std::string> UnfinishedBackups(const BackupStore& store) {
  DiskFolderOps fs;
  std::vector<std::string> names;
  for (const std::string& name : store.Names(fs)) {
    if (store.StateOf(fs, name) == BackupState::kUnderWay) names.push_back(name);
  }
  return names;
}

std::vector<RecoveredCommit> RecoverAsNextStart(const BackupStore& store) {
  DiskFolderOps fs;
  return RecoverUnfinishedCommits(fs, store);
}

int StepOf(const std::vector<std::string>& log, const std::string& operation) {
  // The first match counts: an operation at index 4 is step 5.
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i] == operation) return static_cast<int>(i) + 1;
  }
  return 0;
}
