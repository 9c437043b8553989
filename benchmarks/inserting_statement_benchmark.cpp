// Each Insert statement that inserts has three things to do with its file: test whether the
// block is already there, find the anchor, and put the block in. Its floor is one search over
// the file for the block, one for the anchor and one move of the text, and a whole run of such
// statements should cost about that however many blocks earlier statements put in the same
// file, even when all of them look alike.
//
// Each case runs a command file (dry run, no length limit) and then the floor, written out
// below, over copies of the same files that grow the same way, and prints the time per
// statement of both (the best of the runs) and their ratio: us_per_statement, us_floor and ratio,
// and beside the stricter floor of reads, us_reads and ratio_reads. The cases:
// - BM_ManyInsertsPerFile: 200,000 and 1,000,000 statements over 100 files of 17 KB, each
//   inserting above the one anchor of its file a block of its own: one line (call(N);), or
//   three lines whose longest is the same in every block (if (...) { run(N); }). With 10,000
//   statements a file ends up holding 10,000 blocks that differ from the next one's only in N.
// - BM_InsertsIntoLargeFiles: 10,000 statements over 100 files of 1 MB, indented with two
//   spaces or with a tab.
//   cmake --build build --target inserting_statement_benchmark &&
//     build/benchmarks/inserting_statement_benchmark
#include <benchmark/benchmark.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "support/RunHarness.h"

namespace {

constexpr int kFiles = 100;
constexpr const char* kAnchor = "//MENU";
const std::string kLineEnd = "\r\n";

// A file of code lines of about `bytes` bytes with the anchor on a line of its own in the
// middle, every line indented by `indent`.
std::string CodeFile(int number, std::size_t bytes, const std::string& indent) {
  std::string text;
  bool anchored = false;
  for (int line = 0; text.size() < bytes; ++line) {
    if (!anchored && text.size() >= bytes / 2) {
      text += indent + kAnchor + kLineEnd;
      anchored = true;
    }
    text += indent + "$value" + std::to_string(number) + " = compute($value, " +
            std::to_string(line) + ");" + kLineEnd;
  }
  return text;
}

enum class BlockShape { kOneLine, kSharedLongestLine };

// The lines of statement i's block as the command file writes them; the line that no other
// block shares comes last, the floor searches for it.
std::vector<std::string> BlockLines(int i, BlockShape shape) {
  const std::string n = std::to_string(i);
  if (shape == BlockShape::kOneLine) return {"  call(" + n + ");"};
  return {"  if ($feature_enabled_for_this_user) {", "    run(" + n + ");", "  }"};
}

std::string UniqueLine(int i, BlockShape shape) {
  const std::string n = std::to_string(i);
  return shape == BlockShape::kOneLine ? "call(" + n + ");" : "run(" + n + ");";
}

std::string Statement(int i, BlockShape shape) {
  std::string statement = "Insert(Above, \"" + std::string(kAnchor) + "\", \"f" +
                          std::to_string(i % kFiles) + ".php\", \"END\")\r\n";
  for (const std::string& line : BlockLines(i, shape)) statement += line + "\r\n";
  return statement + "END\r\n";
}

// The floor, statement by statement: a memmem over the file for the block's own line (with the
// line end, as the file would hold it), memmem for the anchor to the end of the file, and the
// text moved once into a buffer kept from the statement before, with the block in place. The
// stricter floor reads the file in place of each search, with a memchr for a byte that it does
// not hold: no search can pass over the file faster.
class Floor {
 public:
  Floor(const std::vector<std::string>& files, int statements, BlockShape shape)
      : original_(files) {
    for (const std::string& file : files) anchorStart_.push_back(file.find(kAnchor));
    for (int i = 0; i < statements; ++i) {
      Prepared p;
      p.file = static_cast<std::size_t>(i % kFiles);
      p.key = UniqueLine(i, shape) + kLineEnd;
      p.lines = BlockLines(i, shape);
      for (std::string& line : p.lines) line.erase(0, line.find_first_not_of(' '));
      statements_.push_back(std::move(p));
    }
  }

  // One pass over fresh copies of the files, in microseconds per statement.
  double Micros(bool readsOnly = false) {
    std::vector<std::string> files = original_;
    std::vector<std::string> spare(files.size());
    anchorAt_ = anchorStart_;
    const auto start = std::chrono::steady_clock::now();
    for (const Prepared& p : statements_) {
      std::string& text = files[p.file];
      const char* anchor = nullptr;
      if (readsOnly) {
        found_ += std::memchr(text.data(), '\x01', text.size()) != nullptr ? 1 : 0;
        found_ += std::memchr(text.data(), '\x01', text.size()) != nullptr ? 1 : 0;
        anchor = text.data() + anchorAt_[p.file];
      } else {
        found_ += ::memmem(text.data(), text.size(), p.key.data(), p.key.size()) ? 1 : 0;
        anchor = Find(text, 0, kAnchor);
        if (anchor == nullptr) continue;
        found_ += Find(text, static_cast<std::size_t>(anchor - text.data()) + 1, kAnchor) ? 1 : 0;
      }
      const std::size_t at = static_cast<std::size_t>(anchor - text.data());
      const void* lf = ::memrchr(text.data(), '\n', at);
      const std::size_t lineStart =
          lf == nullptr ? 0
                        : static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1;
      const std::string_view indent(text.data() + lineStart, at - lineStart);
      std::string& out = spare[p.file];
      out.clear();
      out.append(text, 0, lineStart);
      for (const std::string& line : p.lines) {
        out.append(indent);
        out.append(line);
        out.append(kLineEnd);
      }
      out.append(text, lineStart);
      text.swap(out);
      anchorAt_[p.file] = at + text.size() - out.size();  // the block went in before it
    }
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(found_);
    benchmark::DoNotOptimize(files.data());
    return took.count() / static_cast<double>(statements_.size());
  }

 private:
  static const char* Find(const std::string& text, std::size_t from, std::string_view what) {
    return static_cast<const char*>(
        ::memmem(text.data() + from, text.size() - from, what.data(), what.size()));
  }

  struct Prepared {
    std::size_t file;
    std::string key;
    std::vector<std::string> lines;
  };
  const std::vector<std::string>& original_;
  std::vector<Prepared> statements_;
  std::vector<std::size_t> anchorStart_;  // where each file holds the anchor
  std::vector<std::size_t> anchorAt_;     // and during a pass of reads only
  std::size_t found_ = 0;
};

void RunBeside(benchmark::State& state, int statements, std::size_t fileBytes,
               const std::string& indent, BlockShape shape) {
  RunHarness h;
  h.run.options.writeTargetFiles = false;
  h.run.options.maxTargetFileLength = 0;
  std::vector<std::string> files;
  for (int i = 0; i < kFiles; ++i) {
    files.push_back(CodeFile(i, fileBytes, indent));
    h.dir.Write("project/f" + std::to_string(i) + ".php", files.back());
  }
  // Within the line limit of one command file.
  const int perPart = 30000 / static_cast<int>(BlockLines(0, shape).size() + 2);
  std::string main = "Proc Bench\r\n";
  for (int first = 0; first < statements; first += perPart) {
    std::string part;
    for (int i = first; i < statements && i < first + perPart; ++i) part += Statement(i, shape);
    const std::string name = "part" + std::to_string(first / perPart) + ".tbt";
    h.dir.Write(name, part);
    main += "% include \"" + name + "\"\r\n";
  }
  main += "End Proc\r\n";
  const std::string cmd = h.dir.Write("main.tbt", main);
  const std::string root = h.dir.str() + "/project";

  // Each run is followed by a pass of the floor, so that both see the machine alike, and the
  // best of each counts.
  Floor floor(files, statements, shape);
  double bestSeconds = 1e9;
  double bestFloor = 1e9;
  double bestReads = 1e9;
  for (auto _ : state) {
    h.ui.boxes.clear();
    const auto start = std::chrono::steady_clock::now();
    const RunOutcome outcome = h.Process(cmd, root);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (outcome != RunOutcome::kSuccess || !h.ui.dupWarnings.empty()) {
      state.SkipWithError(("the run did not insert every block: " + h.LastBoxText()).c_str());
      return;
    }
    bestSeconds = std::min(bestSeconds, took.count());
    bestFloor = std::min(bestFloor, floor.Micros());
    bestReads = std::min(bestReads, floor.Micros(true));
  }
  const double perStatement = bestSeconds * 1e6 / statements;
  state.counters["us_per_statement"] = perStatement;
  state.counters["us_floor"] = bestFloor;
  state.counters["ratio"] = perStatement / bestFloor;
  state.counters["us_reads"] = bestReads;
  state.counters["ratio_reads"] = perStatement / bestReads;
}

void BM_ManyInsertsPerFile(benchmark::State& state) {
  const auto shape = static_cast<BlockShape>(state.range(1));
  RunBeside(state, static_cast<int>(state.range(0)), 17 * 1024, "    ", shape);
  state.SetLabel(shape == BlockShape::kOneLine ? "one line" : "three lines, longest shared");
}
// The best of three runs where a run takes seconds, of one where it takes minutes.
BENCHMARK(BM_ManyInsertsPerFile)
    ->ArgsProduct({{200000}, {0, 1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ManyInsertsPerFile)
    ->ArgsProduct({{1000000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_InsertsIntoLargeFiles(benchmark::State& state) {
  const bool tabs = state.range(0) == 1;
  RunBeside(state, 10000, 1 << 20, tabs ? "\t" : "  ", BlockShape::kOneLine);
  state.SetLabel(tabs ? "tabs" : "spaces");
}
BENCHMARK(BM_InsertsIntoLargeFiles)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
