// Each Remove statement that removes has two things to do with its file: find the block's runs
// and take them out. Its floor is one search over the file for the block and one move of the
// text, and a whole run of such statements should cost about that.
//
// Each case runs a command file (dry run, no length limit) and then the floor, written out
// below, over copies of the same files that shrink the same way, and prints the time per
// statement of both (the best of the runs) and their ratio: us_per_statement, us_floor, ratio.
// The cases:
// - BM_ManyRemovesPerFile: 200,000 statements over 100 files that each hold 2,000 blocks among
//   their code lines, each statement removing a block of its own: one line (call(N);), or three
//   lines whose longest is the same in every block (if (...) { run(N); }).
// - BM_RemovesFromALargeFile: 2,000 statements removing the 2,000 blocks of one file of 200,000
//   lines, with both shapes.
//   cmake --build build --target removing_statement_benchmark &&
//     build/benchmarks/removing_statement_benchmark
#include <benchmark/benchmark.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "support/RunHarness.h"

namespace {

const std::string kLineEnd = "\r\n";

enum class BlockShape { kOneLine, kSharedLongestLine };

// The lines of statement i's block as the command file writes them and the files hold them.
std::vector<std::string> BlockLines(int i, BlockShape shape) {
  const std::string n = std::to_string(i);
  if (shape == BlockShape::kOneLine) return {"    call(" + n + ");"};
  return {"    if ($feature_enabled_for_this_user) {", "      run(" + n + ");", "    }"};
}

// The line of statement i's block that no other block holds, with its line end.
std::string UniqueLine(int i, BlockShape shape) {
  const std::string n = std::to_string(i);
  return (shape == BlockShape::kOneLine ? "    call(" + n + ");" : "      run(" + n + ");") +
         kLineEnd;
}

std::string BlockText(int i, BlockShape shape) {
  std::string text;
  for (const std::string& line : BlockLines(i, shape)) text += line + kLineEnd;
  return text;
}

// `files` files of `codeLines` code lines each, with the blocks of the statements spread
// evenly among them, block i in file i % files.
std::vector<std::string> Files(int files, int codeLines, int statements, BlockShape shape) {
  std::vector<std::string> texts(static_cast<std::size_t>(files));
  const int blocksPerFile = (statements + files - 1) / files;
  for (int f = 0; f < files; ++f) {
    std::string& text = texts[static_cast<std::size_t>(f)];
    int placed = 0;  // of this file's blocks
    for (int line = 0; line < codeLines; ++line) {
      // Before line L, the blocks up to the L-th part of the file's share.
      for (; placed < blocksPerFile && placed * codeLines < (line + 1) * blocksPerFile; ++placed) {
        const int block = f + placed * files;
        if (block < statements) text += BlockText(block, shape);
      }
      text += "    $value" + std::to_string(f) + " = compute($value, " + std::to_string(line) +
              ");" + kLineEnd;
    }
  }
  return texts;
}

std::string Statement(int i, int files, BlockShape shape) {
  return "Remove(\"f" + std::to_string(i % files) + ".php\", \"END\")\r\n" + BlockText(i, shape) +
         "END\r\n";
}

// The floor, statement by statement: a memmem over the file for the block's own line, and the
// text moved once into a buffer kept from the statement before, without the block.
class Floor {
 public:
  Floor(const std::vector<std::string>& files, int statements, BlockShape shape)
      : original_(files) {
    for (int i = 0; i < statements; ++i) {
      statements_.push_back(Prepared{static_cast<std::size_t>(i % static_cast<int>(files.size())),
                                     UniqueLine(i, shape), BlockText(i, shape).size(),
                                     shape == BlockShape::kOneLine ? 0u : 1u});
    }
  }

  // One pass over fresh copies of the files, in microseconds per statement.
  double Micros() {
    std::vector<std::string> files = original_;
    std::vector<std::string> spare(files.size());
    const auto start = std::chrono::steady_clock::now();
    for (const Prepared& p : statements_) {
      std::string& text = files[p.file];
      const void* hit = ::memmem(text.data(), text.size(), p.key.data(), p.key.size());
      if (hit == nullptr) continue;
      std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
      for (std::size_t up = p.linesAbove; up > 0; --up) {
        const void* lf = ::memrchr(text.data(), '\n', at - 1);
        at = lf == nullptr
                 ? 0
                 : static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1;
      }
      std::string& out = spare[p.file];
      out.clear();
      out.append(text, 0, at);
      out.append(text, at + p.blockSize);
      text.swap(out);
    }
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(files.data());
    return took.count() / static_cast<double>(statements_.size());
  }

 private:
  struct Prepared {
    std::size_t file;
    std::string key;
    std::size_t blockSize;
    std::size_t linesAbove;  // of the block, above its own line
  };
  const std::vector<std::string>& original_;
  std::vector<Prepared> statements_;
};

void RunBeside(benchmark::State& state, int statements, int files, int codeLines,
               BlockShape shape) {
  RunHarness h;
  h.run.options.writeTargetFiles = false;
  h.run.options.maxTargetFileLength = 0;
  const std::vector<std::string> texts = Files(files, codeLines, statements, shape);
  for (int f = 0; f < files; ++f) {
    h.dir.Write("project/f" + std::to_string(f) + ".php", texts[static_cast<std::size_t>(f)]);
  }
  // Within the line limit of one command file.
  const int perPart = 30000 / static_cast<int>(BlockLines(0, shape).size() + 2);
  std::string main = "Proc Bench\r\n";
  for (int first = 0; first < statements; first += perPart) {
    std::string part;
    for (int i = first; i < statements && i < first + perPart; ++i) {
      part += Statement(i, files, shape);
    }
    const std::string name = "part" + std::to_string(first / perPart) + ".tbt";
    h.dir.Write(name, part);
    main += "% include \"" + name + "\"\r\n";
  }
  main += "End Proc\r\n";
  const std::string cmd = h.dir.Write("main.tbt", main);
  const std::string root = h.dir.str() + "/project";

  // Each run is followed by a pass of the floor, so that both see the machine alike, and the
  // best of each counts.
  Floor floor(texts, statements, shape);
  double bestSeconds = 1e9;
  double bestFloor = 1e9;
  for (auto _ : state) {
    h.ui.boxes.clear();
    h.ui.notes.clear();
    const auto start = std::chrono::steady_clock::now();
    const RunOutcome outcome = h.Process(cmd, root);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (outcome != RunOutcome::kSuccess || !h.ui.notes.empty()) {
      state.SkipWithError(("the run did not remove every block: " + h.LastBoxText()).c_str());
      return;
    }
    bestSeconds = std::min(bestSeconds, took.count());
    bestFloor = std::min(bestFloor, floor.Micros());
  }
  const double perStatement = bestSeconds * 1e6 / statements;
  state.counters["us_per_statement"] = perStatement;
  state.counters["us_floor"] = bestFloor;
  state.counters["ratio"] = perStatement / bestFloor;
}

void BM_ManyRemovesPerFile(benchmark::State& state) {
  const auto shape = static_cast<BlockShape>(state.range(0));
  RunBeside(state, 200000, 100, 500, shape);
  state.SetLabel(shape == BlockShape::kOneLine ? "one line" : "three lines, longest shared");
}
BENCHMARK(BM_ManyRemovesPerFile)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RemovesFromALargeFile(benchmark::State& state) {
  const auto shape = static_cast<BlockShape>(state.range(0));
  RunBeside(state, 2000, 1, 200000, shape);
  state.SetLabel(shape == BlockShape::kOneLine ? "one line" : "three lines, longest shared");
}
BENCHMARK(BM_RemovesFromALargeFile)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
