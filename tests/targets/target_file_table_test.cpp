/*
 * Checks the table that loads a run's target files and gives each an index, counted from 0 in load
 * order, with -1 for a name it does not hold. The limit test builds its run by hand over a fake
 * file system, so that 70000 files need no disk; the other tests write what they need through a
 * harness and then set the root path. Each test takes the table from its run, and root path and
 * limit have to be set there before the loads that depend on them. Failures are read from the
 * ScriptError that a load throws.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "TargetTestSupport.h"
#include "interpreter/PlaceholderTable.h"
#include "interpreter/ScriptError.h"
#include "support/MemoryRunHarness.h"
#include "targets/TargetFileTable.h"

namespace {

// Every path names its own empty file; nothing is ever written.
class EveryFileExists : public RunFileSystem {
 public:
  // The identity is looked up by the resolved path, so "a\\b" and "a/b" count as one file.
  FileKind KindAndStampOf(const std::string& path, FileStamp& stamp) override {
    StampOf(RealPath(path), stamp);
    return FileKind::kRegular;
  }
  std::string ReadAll(const std::string&, std::uint64_t) override { return ""; }
  // The key is joined without RealPath, so it matches KindAndStampOf only for parts already in
  // real form: "/R" and "f0" give "/R/f0", as RealPath("R/f0") does.
  std::string ReadBeneath(const std::string& base, const std::string& relative,
                          const std::string&, std::uint64_t, FileStamp& opened) override {
    StampOf(base + "/" + relative, opened);
    return "";
  }
  bool IsInsideFolder(const std::string&, const std::string&) override { return true; }
  std::string RealPath(const std::string& path) override {
    std::string real = "/" + path;
    for (char& c : real) c = c == '\\' ? '/' : c;
    while (real.size() > 1 && real.back() == '/') real.pop_back();
    return real;
  }

 private:
  void StampOf(const std::string& realPath, FileStamp& stamp) {
    // emplace leaves an existing entry alone and returns it, so the first path gets 0, the next
    // new one 1, and a repeated path keeps its number.
    stamp.identity = FileIdentity{1, ids_.emplace(realPath, ids_.size()).first->second};
  }
  std::map<std::string, std::uint64_t> ids_;
};

// Without a limit a run holds more files than 16-bit indexes could count; with one, the next file
// fails cleanly and the files held stay found.
TEST(TargetFileTable, HoldsAnyNumberOfFilesUnlessALimitIsSet) {
  for (const std::size_t limit : {std::size_t{0}, std::size_t{32767}}) {
    EveryFileExists fs;
    ScriptedInteraction ui;
    MemorySettingsStore settings;
    UnavailableDbConnector db;
    MemoryFileSystem folders;  // the commit's store, which only the root's lock reaches
    BackupStore backups{"/backups"};
    JournalledCommit commit{backups, settings, folders};
    ::Run run(RunServices{ui, fs, settings, commit, StandardCommands()});
    run.Provide<DbConnector>(db);
    run.rootPath = "R";
    run.maxTargetFiles = limit;
    // 70000 lies above 65535, so an index cut to 16 bits would show: file 65536 would come back as
    // 0.
    const int held = limit == 0 ? 70000 : static_cast<int>(limit);
    TargetFileTable& table = run.Get<TargetFileTable>();
    for (int i = 0; i < held; ++i) {
      ASSERT_EQ(table.LoadTargetFile(run, "f" + std::to_string(i)), i) << limit;
    }
    // With the limit the last name loaded is "f32766", so "f32767" is the first one that must be
    // unknown.
    EXPECT_EQ(table.FindTargetFile("f32767"), limit == 0 ? 32767 : -1);
    EXPECT_EQ(table.FindTargetFile("f65536"), limit == 0 ? 65536 : -1);
    if (limit == 0) continue;
    try {
      table.LoadTargetFile(run, "one more");
      FAIL() << "no failure";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.source(), "Cmd");
      EXPECT_EQ(e.description(), "Too many target files in one run: at most 32767 can be held");
    }
    // The refused load must leave no trace: the size, the last index and the missing name all show
    // the table as it was before.
    EXPECT_EQ(table.size(), 32767u);
    EXPECT_EQ(table.FindTargetFile("f32766"), 32766);
    EXPECT_EQ(table.FindTargetFile("one more"), -1);
    // A new name of a file already held still works at the limit.
    EXPECT_EQ(table.FindTargetFile("f0"), 0);
  }
}

TEST(TargetFileTable, FindsEntriesByExactNameAndKeepsTheirOrder) {
  MemoryRunHarness h;
  h.Write("b.php", "B");
  h.Write("a.php", "A");
  h.run.rootPath = h.root();
  TargetFileTable& table = h.run.Get<TargetFileTable>();
  EXPECT_EQ(table.FindTargetFile("b.php"), -1);
  // Loaded against the alphabet, so that index order can only be load order.
  EXPECT_EQ(table.LoadTargetFile(h.run, "b.php"), 0);
  EXPECT_EQ(table.LoadTargetFile(h.run, "a.php"), 1);
  EXPECT_EQ(table.FindTargetFile("b.php"), 0);
  EXPECT_EQ(table.FindTargetFile("a.php"), 1);
  EXPECT_EQ(table.FindTargetFile("A.php"), -1);  // exact comparison; the load decides
  EXPECT_EQ(table[1].content, "A");
  EXPECT_EQ(table[1].OriginalContent(), "A");
  EXPECT_EQ(table[1].modCount, 0);
  table.ResetTargetFiles();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.FindTargetFile("b.php"), -1);
}

TEST(TargetFileTable, MissingFileOrFolderNamesTheFullPath) {
  MemoryRunHarness h;
  // Writing the file makes "inc" a folder, which the second case then asks for as a file.
  h.Write("inc/x", "");
  h.run.rootPath = h.root();
  const struct {
    const char* name;
    const char* description;
  } cases[] = {
      {"inc\\menu.php", "File does not exist ("},
      {"inc", "File is not a regular file ("},
  };
  for (const auto& c : cases) {
    try {
      h.run.Get<TargetFileTable>().LoadTargetFile(h.run, c.name);
      FAIL() << c.name;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.source(), "Cmd");
      EXPECT_EQ(e.description(),
                c.description + h.root() + "/" + ReplaceAll(c.name, "\\", "/") + ")");
    }
  }
}

TEST(TargetFileTable, MissingRootPathMeansAMissingFileNotOneOutside) {
  MemoryRunHarness h;
  h.run.rootPath = h.root() + "/none";
  // The second name steps through a folder that does not exist; the message keeps its dots and
  // ends in "/none/sub/../a.php)".
  for (const std::string name : {"a.php", "sub\\..\\a.php"}) {
    try {
      h.run.Get<TargetFileTable>().LoadTargetFile(h.run, name);
      FAIL() << name;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.description(), "File does not exist (" + h.run.rootPath + "/" +
                                     ReplaceAll(name, "\\", "/") + ")");
    }
  }
}

}  // namespace
