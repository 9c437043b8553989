// Target files are read beneath the root as they are written there: a name swapped for a link
// while the run loads the file is not followed out of the project, whether or not the kernel
// has openat2.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TargetTestSupport.h"
#include "support/HookedDiskFileSystem.h"
#include "backups/DiskFolderOps.h"
#include "interpreter/PlaceholderTable.h"
#include "interpreter/ScriptError.h"
#include "targets/TargetFileOptions.h"

namespace {

namespace fs = std::filesystem;

// One way the project tree changes under a running load. The callable is installed as the disk's
// beforeRead hook and gets the project root and a sibling folder outside it.
struct Swap {
  const char* name;
  const char* target;  // as the Insert statement names it
  std::function<void(const fs::path& root, const fs::path& outside)> swap;
};

TEST(ReadBeneath, ANameSwappedForALinkOutOfTheRootIsNeverRead) {
  const Swap swaps[] = {
      {"file for a link", "a.php",
       [](const fs::path& root, const fs::path& outside) {
         fs::remove(root / "a.php");
         fs::create_symlink(outside / "a.php", root / "a.php");
       }},
      {"folder for a link", "sub\\b.php",
       [](const fs::path& root, const fs::path& outside) {
         fs::rename(root / "sub", root / "sub-was");
         fs::create_symlink(outside, root / "sub");
       }},
      {"file for another", "a.php",
       [](const fs::path& root, const fs::path&) {
         fs::rename(root / "a.php", root / "a-was.php");
         std::ofstream(root / "a.php") << "SECRET in the project\r\n";
       }},
  };
  struct Way {
    bool openat2;
    bool reader;  // the reader a run keeps, or the long way
    bool write;
  };
  std::vector<Way> ways;
  for (const bool openat2 : {true, false}) {
    for (const bool reader : {true, false}) {
      for (const bool write : {true, false}) ways.push_back(Way{openat2, reader, write});
    }
  }
  for (const Swap& s : swaps) {
    for (const auto [openat2, reader, write] : ways) {
      const std::string where = std::string(s.name) + (openat2 ? "" : ", names walked") +
                                (reader ? "" : ", the long way") + (write ? "" : ", dry run");
      TempDir dir;
      const fs::path root = dir.path() / "project";
      const fs::path outside = dir.path() / "outside";
      dir.Write("project/a.php", "a\r\n");
      dir.Write("project/sub/b.php", "b\r\n");
      dir.Write("outside/a.php", "SECRET\r\n");
      dir.Write("outside/b.php", "SECRET\r\n");
      HookedDiskFileSystem disk;
      disk.useOpenat2 = openat2;
      disk.useReader = reader;
      disk.beforeRead = [&] { s.swap(root, outside); };
      ScriptedInteraction ui;
      MemorySettingsStore settings;
      UnavailableDbConnector db;
      const BackupStore store((dir.path() / "backups").string());
      DiskFolderOps folders;
      JournalledCommit commit(store, settings, folders);
      ::Run run(RunServices{ui, disk, settings, commit, StandardCommands()});
      run.Provide<DbConnector>(db);
      run.options.writeTargetFiles = write;
      bool shown = false;
      run.options.For<TargetFileOptions>().onTargetFilesWritten = [&](const std::vector<WrittenTargetFile>&) {
        shown = true;
      };
      const std::string cmd = dir.Write(
          "cmd.tbt", "Proc P\r\nInsert(Above, EOF, \"" + std::string(s.target) +
                         "\", \"//END\")\r\nx\r\n//END\r\nEnd Proc\r\n");
      EXPECT_EQ(ProcessCmdFile(run, cmd, root.string()), RunOutcome::kFailed) << where;
      EXPECT_FALSE(shown) << where;
      ASSERT_FALSE(ui.boxes.empty()) << where;
      const std::string report =
          "File changed on disk since it was read (" + root.string() + "/" +
          ReplaceAll(s.target, "\\", "/") + ")";
      EXPECT_EQ(ui.boxes.back().text.substr(0, report.size()), report)
          << where << "\n"
          << ui.boxes.back().text;
      EXPECT_EQ(dir.Read("outside/a.php"), "SECRET\r\n") << where;
    }
  }
}

// The real file system, with a link put in place of the target file for exactly as long as the
// load resolves its name, and again whenever the file is read by path: what a race of link
// swaps can do at the worst moments.
class SwappedWhileResolved : public HookedDiskFileSystem {
 public:
  SwappedWhileResolved(fs::path file, fs::path outside)
      : file_(std::move(file)), outside_(std::move(outside)) {}

  std::optional<std::string> TryRealPath(const std::string& path) override {
    if (!IsTheFile(path)) return DiskFileSystem::TryRealPath(path);
    PutLink();
    std::optional<std::string> real = DiskFileSystem::TryRealPath(path);
    PutFileBack();
    return real;
  }

  std::string ReadAll(const std::string& path, std::uint64_t maxBytes) override {
    if (IsTheFile(path)) PutLink();
    return DiskFileSystem::ReadAll(path, maxBytes);
  }

 private:
  bool IsTheFile(const std::string& path) const {
    return path.size() >= 5 && path.compare(path.size() - 5, 5, "a.php") == 0;
  }
  void PutLink() {
    fs::rename(file_, fs::path(file_).replace_filename("a-was.php"));
    fs::create_symlink(outside_, file_);
  }
  void PutFileBack() {
    fs::remove(file_);
    fs::rename(fs::path(file_).replace_filename("a-was.php"), file_);
  }

  fs::path file_;
  fs::path outside_;
};

// A file system whose read beneath the root fails, and which counts the reads of target files by
// path (the command file is read by path).
class FailingBeneath : public HookedDiskFileSystem {
 public:
  std::string ReadBeneath(const std::string&, const std::string&, const std::string& shown,
                          std::uint64_t, FileStamp&) override {
    RaiseFileError("Reading", shown, EIO);
  }
  std::string ReadAll(const std::string& path, std::uint64_t maxBytes) override {
    if (path.find("project") != std::string::npos) ++readsByPath;
    return DiskFileSystem::ReadAll(path, maxBytes);
  }
  int readsByPath = 0;
};

// The outcome of one Insert at the end of the file, and the texts the commit was handed.
struct InsertSeen {
  RunOutcome outcome;
  std::string report;
  std::vector<std::string> texts;  // as read and as it would be written, for every file
};

InsertSeen InsertInto(RunFileSystem& disk, const TempDir& dir, const std::string& target,
                      bool write) {
  ScriptedInteraction ui;
  MemorySettingsStore settings;
  UnavailableDbConnector db;
  const BackupStore store((dir.path() / "backups").string());
  DiskFolderOps folders;
  JournalledCommit commit(store, settings, folders);
  ::Run run(RunServices{ui, disk, settings, commit, StandardCommands()});
  run.Provide<DbConnector>(db);
  run.options.writeTargetFiles = write;
  InsertSeen seen;
  run.options.For<TargetFileOptions>().onTargetFilesWritten =
      [&](const std::vector<WrittenTargetFile>& files) {
        for (const WrittenTargetFile& file : files) {
          seen.texts.emplace_back(file.oldContent);
          seen.texts.emplace_back(file.newContent);
        }
      };
  const std::string cmd = dir.Write(
      "cmd.tbt", "Proc P\r\nInsert(Above, EOF, \"" + target + "\", \"//END\")\r\nx\r\n//END\r\n"
                 "End Proc\r\n");
  seen.outcome = ProcessCmdFile(run, cmd, (dir.path() / "project").string());
  seen.report = ui.boxes.empty() ? "" : ui.boxes.back().text;
  return seen;
}

// A name that resolves outside the root while it is looked at, and back inside when it is judged,
// never leads to a read of what lies outside: not in a run, not in a dry run's diff.
TEST(ReadBeneath, ALinkThereOnlyWhileTheNameIsResolvedFailsTheLoad) {
  for (const bool reader : {true, false}) {
    for (const bool write : {true, false}) {
      // With the reader, a name with ".." takes the long way that resolves links.
      const std::string target = reader ? "sub\\..\\a.php" : "a.php";
      const std::string where =
          target + (reader ? "" : ", the long way") + (write ? "" : ", dry run");
      TempDir dir;
      dir.Write("project/a.php", "a\r\n");
      dir.Write("project/sub/b.php", "b\r\n");
      dir.Write("outside/a.php", "SECRET\r\n");
      SwappedWhileResolved disk(dir.path() / "project/a.php", dir.path() / "outside/a.php");
      disk.useReader = reader;
      const InsertSeen seen = InsertInto(disk, dir, target, write);
      EXPECT_EQ(seen.outcome, RunOutcome::kFailed) << where;
      const std::string report = "File is outside the root path (" +
                                 (dir.path() / "project").string() + "/" +
                                 ReplaceAll(target, "\\", "/") + ")";
      EXPECT_EQ(seen.report.substr(0, report.size()), report) << where << "\n" << seen.report;
      for (const std::string& text : seen.texts) {
        EXPECT_EQ(text.find("SECRET"), std::string::npos) << where;
      }
      EXPECT_EQ(dir.Read("outside/a.php"), "SECRET\r\n") << where;
      EXPECT_EQ(dir.Read("project/a.php"), "a\r\n") << where;
    }
  }
}

// When the read beneath the root fails, the load fails with that reason: the file is not read
// another way.
TEST(ReadBeneath, AFailedReadBeneathTheRootFailsTheLoadWithItsReason) {
  for (const bool write : {true, false}) {
    TempDir dir;
    dir.Write("project/a.php", "a\r\n");
    FailingBeneath disk;
    disk.useReader = false;
    const InsertSeen seen = InsertInto(disk, dir, "a.php", write);
    EXPECT_EQ(seen.outcome, RunOutcome::kFailed);
    const std::string report = "Reading failed (" + (dir.path() / "project").string() +
                               "/a.php): " + std::strerror(EIO);
    EXPECT_EQ(seen.report.substr(0, report.size()), report) << seen.report;
    EXPECT_TRUE(seen.texts.empty());
    EXPECT_EQ(disk.readsByPath, 0);
  }
}

// However the statement joins the names, a load's failure names the file with "/" only, the
// way every other report shows a path: a backslash would be no path a script could use.
TEST(ReadBeneath, AFailedLoadNamesItsFileWithSlashesOnly) {
  const struct {
    const char* name;
    const char* target;       // as the Insert statement names it
    const char* description;  // up to the path, which is the root's, "/" and `shown`
    const char* shown;
    bool changeWhileRead;
  } cases[] = {
      {"missing file", "inc\\none.php", "File does not exist (", "inc/none.php", false},
      {"outside the root", "..\\outside\\a.php", "File is outside the root path (",
       "../outside/a.php", false},
      {"not a regular file", "inc\\folder", "File is not a regular file (", "inc/folder", false},
      {"changed since read", "inc\\a.php", "File changed on disk since it was read (",
       "inc/a.php", true},
  };
  for (const auto& c : cases) {
    for (const bool reader : {true, false}) {
      const std::string where = std::string(c.name) + (reader ? "" : ", the long way");
      TempDir dir;
      dir.Write("project/inc/a.php", "a\r\n");
      dir.Write("project/inc/folder/b.php", "b\r\n");
      dir.Write("outside/a.php", "SECRET\r\n");
      const fs::path inc = dir.path() / "project/inc";
      HookedDiskFileSystem disk;
      disk.useReader = reader;
      if (c.changeWhileRead) {
        disk.beforeRead = [&] {
          fs::rename(inc / "a.php", inc / "a-was.php");
          std::ofstream(inc / "a.php") << "another\r\n";
        };
      }
      const InsertSeen seen = InsertInto(disk, dir, c.target, true);
      EXPECT_EQ(seen.outcome, RunOutcome::kFailed) << where;
      const std::string failure = c.description + (dir.path() / "project").string() + "/" +
                                  c.shown + ")";
      EXPECT_EQ(seen.report.substr(0, seen.report.find("\r\n")), failure) << where;
      EXPECT_EQ(seen.report.find('\\'), std::string::npos) << where << "\n" << seen.report;
    }
  }
}

TEST(ReadBeneath, OpeningAFolderNeverLeavesTheBaseWithOrWithoutOpenat2) {
  TempDir dir;
  dir.Write("project/sub/b.php", "b\r\n");
  dir.Write("outside/c.php", "c\r\n");
  const std::string root = (dir.path() / "project").string();
  fs::create_symlink(dir.path() / "outside", dir.path() / "project/out");
  for (const bool openat2 : {true, false}) {
    DiskFolderOps disk;
    disk.useOpenat2 = openat2;
    // The list mixes plain climbing, climbing after a valid step into sub, and the link out,
    // reached directly and by way of sub.
    for (const char* relative : {"..", "sub/../..", "../outside", "out", "sub/../out"}) {
      try {
        const FolderHandle folder = disk.OpenFolder(root, relative);
        // Closing before the failure is recorded keeps a wrongly opened folder from leaking into
        // later cases.
        disk.CloseFolder(folder);
        ADD_FAILURE() << relative << (openat2 ? "" : ", names walked") << " was opened";
      } catch (const PlatformError& failure) {
        // The accepted codes differ by mechanism: openat2 confined beneath a folder answers EXDEV
        // for an escape, while opening a link with O_NOFOLLOW gives ELOOP, or ENOTDIR if a
        // directory is demanded.
        EXPECT_TRUE(failure.code() == EXDEV || failure.code() == ELOOP || failure.code() == ENOTDIR)
            << relative << ": " << failure.description();
      }
    }
    // A counter-check: code that refused every folder would pass the loop above.
    const FolderHandle sub = disk.OpenFolder(root, "sub");
    EXPECT_EQ(disk.ReadAt(sub, "b.php"), "b\r\n");
    disk.CloseFolder(sub);
  }
}

// The folders this process holds open.
std::vector<std::string> OpenFolderPaths() {
  std::vector<std::string> paths;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    // Descriptors for pipes or sockets have link texts that are no real paths; the error_code
    // overloads let these drop out without throwing.
    std::error_code ec;
    const fs::path target = fs::read_symlink(entry.path(), ec);
    if (!ec && fs::is_directory(target, ec)) paths.push_back(target.string());
  }
  return paths;
}

// A run keeps folders of the project open while it reads, and no longer: a project on a stick
// can be taken out once the run is over, whatever its end.
TEST(ReadBeneath, NoFolderOfTheProjectStaysOpenAfterARun) {
  // In the failing round sub\b.php is named before the missing file, so the run ends badly after
  // it has had a folder to deal with.
  for (const bool fails : {false, true}) {
    RunHarness h;
    h.Write("sub/b.php", "b\r\n");
    const std::string then =
        fails ? "Insert(Above, EOF, \"missing.php\", \"//END\")\r\ny\r\n//END\r\n" : "";
    EXPECT_EQ(h.RunCmd("Proc P\r\nInsert(Above, EOF, \"sub\\b.php\", \"//END\")\r\nx\r\n//END\r\n" +
                       then + "End Proc\r\n"),
              fails ? RunOutcome::kFailed : RunOutcome::kSuccess)
        << h.LastBoxText();
    // The links under /proc show resolved paths. If the temporary folder were reached through a
    // link, the raw root would match none of them and the test would pass for nothing.
    const std::string root = fs::canonical(h.root()).string();
    for (const std::string& open : OpenFolderPaths()) {
      // rfind from position 0 returns 0 only for a path that starts with root, which covers the
      // root itself and its subfolders. The harness is still alive here, so its destructor cannot
      // be what closed them.
      EXPECT_NE(open.rfind(root, 0), 0u) << open << (fails ? " after a failed run" : "");
    }
  }
}

}  // namespace
