// What a full backup store costs a run: patchloom-run as a user starts it, changing one file,
// with 50 backups of a project of 10,000 files (about 1 GB and 85 MB of manifests) in its store,
// beside the same run with an empty store, and --list-backups on both stores. Prints the
// medians of the rounds (the two runs taken in turn) and their ratios.
//   cmake --build build --target backup_store_benchmark patchloom-run &&
//   build/benchmarks/backup_store_benchmark [rounds]
// The files live under $TMPDIR (or /tmp).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/PatchloomRunProgram.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBigProjectFiles = 10000;
constexpr int kFilesPerFolder = 100;
constexpr std::size_t kFileBytes = 2048;
constexpr int kBackups = 50;

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

fs::path StoreOf(const PatchloomRunProgram& program) {
  return program.configHome().path() / "Patchloom" / "Backups";
}

double Timed(const PatchloomRunProgram& program, const std::vector<std::string>& args) {
  const auto start = std::chrono::steady_clock::now();
  const ProgramResult r = program.Run(args);
  const double seconds = Seconds(std::chrono::steady_clock::now() - start);
  if (r.exitCode != 0) {
    std::fprintf(stderr, "patchloom-run failed: %s%s\n", r.out.c_str(), r.err.c_str());
    std::exit(1);
  }
  return seconds;
}

// The store of `program` with kBackups backups of a project of kBigProjectFiles files: one
// made by a real run, the others links to its files under older names.
void FillStore(const PatchloomRunProgram& program, TempDir& dir) {
  std::string cmd = "Proc Big\r\n";
  for (int f = 0; f < kBigProjectFiles; ++f) {
    const std::string name =
        "dir" + std::to_string(f / kFilesPerFolder) + "/file" + std::to_string(f) + ".php";
    std::string text;
    while (text.size() < kFileBytes) text += "  $value = compute(" + std::to_string(f) + ");\r\n";
    dir.Write("big/" + name, text);
    std::string shown = name;
    std::replace(shown.begin(), shown.end(), '/', '\\');
    cmd += "Insert(Above, EOF, \"" + shown + "\", \"//END\")\r\n  added();\r\n//END\r\n";
  }
  cmd += "End Proc\r\n";
  Timed(program, {dir.Write("big.tbt", cmd), (dir.path() / "big").string()});
  const fs::path store = StoreOf(program);
  fs::path made;
  for (const fs::directory_entry& e : fs::directory_iterator(store)) {
    if (e.is_directory()) made = e.path();
  }
  for (int n = 1; n < kBackups; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "2020-01-01_00-%02d-%02d", n / 60, n % 60);
    fs::copy(made, store / name, fs::copy_options::recursive | fs::copy_options::create_hard_links);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  TempDir dir;
  const PatchloomRunProgram full;
  const PatchloomRunProgram empty;
  FillStore(full, dir);

  dir.Write("small/index.php", "<?php\r\n");
  const std::string cmd = dir.Write("small.tbt",
                                    "Proc Small\r\nInsert(Above, EOF, \"index.php\", \"//END\")\r\n"
                                    "  added();\r\n//END\r\nEnd Proc\r\n");
  const std::vector<std::string> runArgs = {cmd, (dir.path() / "small").string()};
  // The file as it was before each run, so that the block is never there yet.
  const auto run = [&](const PatchloomRunProgram& program) {
    dir.Write("small/index.php", "<?php\r\n");
    return Timed(program, runArgs);
  };
  // Once each first: the full store's index learns the backups that were linked in.
  run(full);
  run(empty);

  std::vector<double> fullRuns, emptyRuns, fullLists, emptyLists;
  for (int r = 0; r < rounds; ++r) {
    fullRuns.push_back(run(full));
    emptyRuns.push_back(run(empty));
    fullLists.push_back(Timed(full, {"--list-backups"}));
    emptyLists.push_back(Timed(empty, {"--list-backups"}));
  }
  std::printf("patchloom-run changing 1 file, median of %d rounds under %s\n", rounds,
              dir.str().c_str());
  std::printf("%-44s %12s %12s %8s\n", "", "full store", "empty store", "ratio");
  const auto row = [](const char* what, double a, double b) {
    std::printf("%-44s %9.1f ms %9.1f ms %8.2f\n", what, a * 1000, b * 1000, a / b);
  };
  row("run (50 backups of 10,000 files beside it)", Median(fullRuns), Median(emptyRuns));
  row("--list-backups", Median(fullLists), Median(emptyLists));
  return 0;
}
