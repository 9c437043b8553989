// Target files are read beneath the root as they are written there: a name swapped for a link
// while the run loads the file is not followed out of the project, whether or not the kernel
// has openat2.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "TargetTestSupport.h"
#include "backups/DiskFolderOps.h"
#include "interpreter/ScriptError.h"
#include "targets/TargetFileOptions.h"

namespace {

namespace fs = std::filesystem;

// The real file system, which calls `beforeRead` once, just before the first read beneath the
// root: after the name was resolved and checked, as another program could.
class SwappingFileSystem : public DiskFileSystem {
 public:
  std::optional<std::string> ReadBeneath(const std::string& base, const std::string& relative,
                                         const std::string& shown, std::uint64_t maxBytes,
                                         FileStamp& opened) override {
    if (beforeRead) std::exchange(beforeRead, nullptr)();
    return DiskFileSystem::ReadBeneath(base, relative, shown, maxBytes, opened);
  }
  std::function<void()> beforeRead;
};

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
  for (const Swap& s : swaps) {
    for (const bool openat2 : {true, false}) {
      for (const bool write : {true, false}) {
        const std::string where = std::string(s.name) + (openat2 ? "" : ", names walked") +
                                  (write ? "" : ", dry run");
        TempDir dir;
        const fs::path root = dir.path() / "project";
        const fs::path outside = dir.path() / "outside";
        dir.Write("project/a.php", "a\r\n");
        dir.Write("project/sub/b.php", "b\r\n");
        dir.Write("outside/a.php", "SECRET\r\n");
        dir.Write("outside/b.php", "SECRET\r\n");
        SwappingFileSystem disk;
        disk.useOpenat2 = openat2;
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
            "File changed on disk since it was read (" + root.string() + "\\" + s.target + ")";
        EXPECT_EQ(ui.boxes.back().text.substr(0, report.size()), report)
            << where << "\n"
            << ui.boxes.back().text;
        EXPECT_EQ(dir.Read("outside/a.php"), "SECRET\r\n") << where;
      }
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
    for (const char* relative : {"..", "sub/../..", "../outside", "out", "sub/../out"}) {
      try {
        const FolderHandle folder = disk.OpenFolder(root, relative);
        disk.CloseFolder(folder);
        ADD_FAILURE() << relative << (openat2 ? "" : ", names walked") << " was opened";
      } catch (const PlatformError& failure) {
        EXPECT_TRUE(failure.code() == EXDEV || failure.code() == ELOOP || failure.code() == ENOTDIR)
            << relative << ": " << failure.description();
      }
    }
    const FolderHandle sub = disk.OpenFolder(root, "sub");
    EXPECT_EQ(disk.ReadAt(sub, "b.php"), "b\r\n");
    disk.CloseFolder(sub);
  }
}

}  // namespace
