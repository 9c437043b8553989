// Each Insert statement whose anchor is absent only tests and searches its file, so a whole run
// should cost per statement about what one search over that file costs. This runs command files
// of 1,000 to 100,000 such statements over 100 target files of 17 KB, CR LF and LF, indented
// with spaces or with tabs (the duplicate test then searches the file's normal form, made once
// for each file), and prints beside the time per statement (of the best run) the time of one
// glibc memmem of each statement's anchor over its file (of the best pass, one after each run),
// and the ratio of the two. With 1,000 statements each file serves ten of them, so reading it (and making its
// normal form) weighs on every one. The heap in use after the run shows that memory does not
// grow with the number of statements.
//   cmake --build build --target statement_benchmark && build/benchmarks/statement_benchmark
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/RunHarness.h"

namespace {

constexpr int kFiles = 100;
constexpr std::size_t kFileBytes = 17 * 1024;
constexpr int kStatementsPerPart = 10000;  // 30,000 lines: within the line limit of one file

std::string CodeFile(int number, const std::string& lineEnd, const std::string& indent) {
  std::string text;
  for (int line = 0; text.size() < kFileBytes; ++line) {
    text += indent + "$value" + std::to_string(number) + " = compute($value, " +
            std::to_string(line) + ");" + lineEnd;
  }
  return text;
}

// Statement i names file i % kFiles with an anchor and a block of its own, neither of which is
// in any file: nothing is inserted, and no statement can reuse another one's search.
std::string Statement(int i) {
  const std::string n = std::to_string(i);
  return "Insert(Above, \"//ANCHOR" + n + "\", \"f" + std::to_string(i % kFiles) +
         ".php\", \"END\")\r\n  call_" + n + "();\r\nEND\r\n";
}

// The reference: one memmem for each statement, its anchor over its file.
class MemmemPass {
 public:
  MemmemPass(const std::vector<std::string>& files, int statements) : files_(files) {
    anchors_.reserve(static_cast<std::size_t>(statements));
    for (int i = 0; i < statements; ++i) anchors_.push_back("//ANCHOR" + std::to_string(i));
  }

  // One pass, in microseconds per statement.
  double Micros() {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < anchors_.size(); ++i) {
      const std::string& file = files_[i % kFiles];
      const std::string& anchor = anchors_[i];
      found_ += ::memmem(file.data(), file.size(), anchor.data(), anchor.size()) ? 1 : 0;
    }
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(found_);
    return took.count() / static_cast<double>(anchors_.size());
  }

 private:
  const std::vector<std::string>& files_;
  std::vector<std::string> anchors_;
  std::size_t found_ = 0;
};

void BM_StatementsOverUnchangedFiles(benchmark::State& state) {
  const int statements = static_cast<int>(state.range(0));
  const std::string lineEnd = state.range(1) == 0 ? "\r\n" : "\n";
  const std::string indent = state.range(2) == 0 ? "    " : "\t";
  RunHarness h;
  std::vector<std::string> files;
  for (int i = 0; i < kFiles; ++i) {
    files.push_back(CodeFile(i, lineEnd, indent));
    h.dir.Write("project/f" + std::to_string(i) + ".php", files.back());
  }
  std::string main = "Proc Bench\r\n";
  for (int first = 0; first < statements; first += kStatementsPerPart) {
    std::string part;
    for (int i = first; i < statements && i < first + kStatementsPerPart; ++i) part += Statement(i);
    const std::string name = "part" + std::to_string(first / kStatementsPerPart) + ".tbt";
    h.dir.Write(name, part);
    main += "% include \"" + name + "\"\r\n";
  }
  main += "End Proc\r\n";
  const std::string cmd = h.dir.Write("main.tbt", main);
  const std::string root = h.dir.str() + "/project";

  // Each run is followed by a pass of the reference, so that both see the machine alike, and
  // the best of each counts: on a shared machine the others measure the neighbours as well.
  const std::size_t heapBeforeReference = mallinfo2().uordblks;
  MemmemPass reference(files, statements);
  const std::size_t referenceBytes = mallinfo2().uordblks - heapBeforeReference;
  double bestSeconds = 1e9;
  double bestMemmem = 1e9;
  std::size_t heapBytes = 0;
  for (auto _ : state) {
    h.ui.boxes.clear();
    const auto start = std::chrono::steady_clock::now();
    const RunOutcome outcome = h.Process(cmd, root);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    bestSeconds = std::min(bestSeconds, took.count());
    if (outcome != RunOutcome::kSuccess) {
      state.SkipWithError(h.LastBoxText().c_str());
      return;
    }
    // The run's state is still held (targets, open files); the reference's anchors do not
    // count.
    heapBytes = mallinfo2().uordblks - referenceBytes;
    bestMemmem = std::min(bestMemmem, reference.Micros());
  }
  const double perStatement = bestSeconds * 1e6 / statements;
  const double memmem = bestMemmem;
  state.counters["us_per_statement"] = perStatement;
  state.counters["us_memmem"] = memmem;
  state.counters["ratio"] = perStatement / memmem;
  state.counters["heap_MB"] = static_cast<double>(heapBytes) / (1 << 20);
  state.SetLabel(std::string(state.range(1) == 0 ? "CR LF" : "LF") +
                 (state.range(2) == 0 ? ", spaces" : ", tabs"));
}
BENCHMARK(BM_StatementsOverUnchangedFiles)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
