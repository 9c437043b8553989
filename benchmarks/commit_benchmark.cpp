// Whole runs that change 100, 1,000, 10,000 and 30,000 files of 20 KB (one Insert statement
// each, 100 files to a folder) and one file of 200 MB, backups and the durable commit included,
// each side by side with the floor of a commit that keeps the old files: a small program that
// does only the I/O such a commit cannot avoid. It reads each file, writes its new text beside
// it, flushes once (syncfs), links each old file into a backup folder, renames each new file
// over its old name and flushes each folder. Prints both times (the best of several rounds, the
// two taken in turn: on a shared machine the best is the one least disturbed) and their ratio.
//   cmake --build build --target commit_benchmark && build/benchmarks/commit_benchmark [rounds]
//   [cases...]   (cases by their number of files: 100 1000 10000 30000 big)
// The files live under $TMPDIR (or /tmp): point it at the disk to be measured. Every round
// starts from the same files, flushed, with an empty backup store.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "backups/BackupRetention.h"
#include "backups/DiskFolderOps.h"
#include "support/RunHarness.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFilesPerFolder = 100;
constexpr int kStatementsPerPart = 10000;

struct Case {
  std::string label;
  int files;
  std::size_t fileBytes;
};

std::string FolderName(int file) { return "dir" + std::to_string(file / kFilesPerFolder); }
std::string FileName(int file) { return "file" + std::to_string(file) + ".php"; }

// PHP-like lines with the Insert's anchor half way through.
std::string OriginalText(int seed, std::size_t bytes) {
  std::string text;
  text.reserve(bytes + 64);
  bool anchored = false;
  for (int line = 0; text.size() < bytes; ++line) {
    if (!anchored && text.size() >= bytes / 2) {
      text += "  //ANCHOR\r\n";
      anchored = true;
    }
    text +=
        "  $value" + std::to_string(line) + " = compute(" + std::to_string(seed) + ", $input);\r\n";
  }
  return text;
}

void WriteFile(const fs::path& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size()) std::abort();
  std::fclose(f);
}

std::string ReadFile(int dirFd, const char* name) {
  const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) std::abort();
  std::string text(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n <= 0) std::abort();
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return text;
}

int OpenFolder(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) std::abort();
  return fd;
}

// The floor: the unavoidable I/O of a durable commit that keeps each old file, nothing else.
void KeepFloor(const fs::path& root, const fs::path& backup,
               const std::vector<std::string>& newTexts) {
  const int files = static_cast<int>(newTexts.size());
  std::vector<int> folders;
  for (int f = 0; f < files; f += kFilesPerFolder)
    folders.push_back(OpenFolder(root / FolderName(f)));
  std::size_t sink = 0;
  for (int f = 0; f < files; ++f) {
    const int folder = folders[f / kFilesPerFolder];
    const std::string name = FileName(f);
    sink += ReadFile(folder, name.c_str()).size();
    const int fd = ::openat(folder, ("." + name + ".new").c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const std::string& text = newTexts[f];
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
      std::abort();
    }
    ::close(fd);
  }
  ::syncfs(folders[0]);
  if (::mkdir(backup.c_str(), 0700) != 0) std::abort();
  std::vector<int> backupFolders;
  backupFolders.push_back(OpenFolder(backup));
  for (int f = 0; f < files; f += kFilesPerFolder) {
    if (::mkdirat(backupFolders[0], FolderName(f).c_str(), 0700) != 0) std::abort();
    backupFolders.push_back(OpenFolder(backup / FolderName(f)));
  }
  for (int f = 0; f < files; ++f) {
    const std::string name = FileName(f);
    if (::linkat(folders[f / kFilesPerFolder], name.c_str(), backupFolders[1 + f / kFilesPerFolder],
                 name.c_str(), 0) != 0) {
      std::abort();
    }
  }
  for (int f = 0; f < files; ++f) {
    const int folder = folders[f / kFilesPerFolder];
    const std::string name = FileName(f);
    if (::renameat(folder, ("." + name + ".new").c_str(), folder, name.c_str()) != 0) std::abort();
  }
  for (const std::vector<int>* set : {&folders, &backupFolders}) {
    for (const int fd : *set) {
      ::fsync(fd);
      ::close(fd);
    }
  }
  if (sink == 0) std::abort();
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double Best(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

// What patchloom-run does for a run: the real file system, the journalled commit with its
// store, and the store kept within its limits once the report is out.
struct Program {
  explicit Program(const std::string& storeFolder) : store(storeFolder) {
    run.Provide<DbConnector>(db);
  }
  RunOutcome Process(const std::string& cmdPath, const std::string& root) {
    const RunOutcome outcome = ProcessCmdFile(run, cmdPath, root);
    if (!run.lastBackupName.empty()) KeepBackupsWithinLimits(folders, store, settings);
    return outcome;
  }
  void EmptyStore() {
    for (const std::string& name : store.Names(folders)) store.RemoveBackup(folders, name);
  }

  DiskFileSystem disk;
  DiskFolderOps folders;
  ScriptedInteraction ui;
  MemorySettingsStore settings;
  UnavailableDbConnector db;
  BackupStore store;
  JournalledCommit journal{store, settings, folders};
  Run run{RunServices{ui, disk, settings, journal, StandardCommands()}};
};

struct Result {
  double ours = 0;
  double floor = 0;
};

Result Measure(const Case& c, int rounds) {
  TempDir dir;
  const fs::path root = dir.path() / "project";
  const fs::path floorBackup = dir.path() / "floor-backup";
  Program program((dir.path() / "store").string());
  program.run.options.maxTargetFileLength = 0;  // the big file is over the default limit
  std::vector<std::string> originals;
  // The statements in parts of 10,000 (30,000 lines: within the line limit of one file).
  std::string cmd = "Proc Bench\r\n";
  std::string part;
  for (int f = 0; f < c.files; ++f) {
    if (f % kFilesPerFolder == 0) fs::create_directories(root / FolderName(f));
    originals.push_back(OriginalText(f, c.fileBytes));
    part += "Insert(Above, \"//ANCHOR\", \"" + FolderName(f) + "\\" + FileName(f) +
            "\", \"//END\")\r\n  added(" + std::to_string(f) + ");\r\n//END\r\n";
    if ((f + 1) % kStatementsPerPart == 0 || f + 1 == c.files) {
      const std::string name = "part" + std::to_string(f / kStatementsPerPart) + ".tbt";
      dir.Write(name, part);
      cmd += "% include \"" + name + "\"\r\n";
      part.clear();
    }
  }
  cmd += "End Proc\r\n";
  const std::string cmdPath = dir.Write("bench.tbt", cmd);
  // The same files for every round, each a file of its own (the old ones live on in backups),
  // on the disk before the clock starts.
  const auto reset = [&] {
    program.EmptyStore();
    fs::remove_all(floorBackup);
    for (int f = 0; f < c.files; ++f) {
      const fs::path path = root / FolderName(f) / FileName(f);
      fs::remove(path);
      WriteFile(path, originals[f]);
    }
    ::sync();
  };

  // One run first, for the new texts that the floor writes.
  reset();
  if (program.Process(cmdPath, root.string()) != RunOutcome::kSuccess) {
    std::fprintf(stderr, "the run failed: %s\n",
                 program.ui.boxes.empty() ? "" : program.ui.boxes.back().text.c_str());
    std::exit(1);
  }
  std::vector<std::string> newTexts;
  for (int f = 0; f < c.files; ++f) {
    newTexts.push_back(ReadFileBytes(root / FolderName(f) / FileName(f)));
  }
  if (newTexts[0] == originals[0]) {
    std::fprintf(stderr, "the run changed nothing\n");
    std::exit(1);
  }

  std::vector<double> ours, floor;
  for (int r = 0; r < rounds; ++r) {
    reset();
    auto start = std::chrono::steady_clock::now();
    if (program.Process(cmdPath, root.string()) != RunOutcome::kSuccess) std::exit(1);
    ours.push_back(Seconds(std::chrono::steady_clock::now() - start));

    reset();
    start = std::chrono::steady_clock::now();
    KeepFloor(root, floorBackup, newTexts);
    floor.push_back(Seconds(std::chrono::steady_clock::now() - start));
  }
  reset();
  return Result{Best(ours), Best(floor)};
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::vector<Case> all = {{"100", 100, 20 * 1024},
                                 {"1000", 1000, 20 * 1024},
                                 {"10000", 10000, 20 * 1024},
                                 {"30000", 30000, 20 * 1024},
                                 {"big", 1, 200u * 1024 * 1024}};
  std::vector<Case> cases;
  for (int i = 2; i < argc; ++i) {
    for (const Case& c : all) {
      if (c.label == argv[i]) cases.push_back(c);
    }
  }
  if (cases.empty()) cases = all;
  const char* tmp = std::getenv("TMPDIR");
  std::printf(
      "Whole runs (backups included) beside the floor of a commit that keeps the old "
      "files, best of %d rounds under %s\n",
      rounds, tmp != nullptr ? tmp : "/tmp");
  std::printf("%-28s %12s %12s %8s\n", "changed files", "patchloom", "floor", "ratio");
  for (const Case& c : cases) {
    const Result r = Measure(c, rounds);
    const std::string what =
        std::to_string(c.files) + (c.files == 1 ? " file of " : " files of ") +
        (c.fileBytes >= 1024 * 1024 ? std::to_string(c.fileBytes / (1024 * 1024)) + " MB"
                                    : std::to_string(c.fileBytes / 1024) + " KB");
    std::printf("%-28s %9.1f ms %9.1f ms %8.2f\n", what.c_str(), r.ours * 1000, r.floor * 1000,
                r.ours / r.floor);
    std::fflush(stdout);
  }
  return 0;
}
