// Parsing and running a command file must grow linearly with its size: the time per line
// should stay flat as the file grows from thousands to hundreds of thousands of lines.
#include <benchmark/benchmark.h>

#include <string>

#include "support/RunHarness.h"

namespace {

// A main file that includes a part many times; each part holds comments, assignments and
// statements of every size, up to the line limit of one file.
void BM_RunCommandFile(benchmark::State& state) {
  const int includes = static_cast<int>(state.range(0));
  RunHarness h;
  std::string part;
  for (int i = 0; i < 1000; ++i) {
    part += "  // comment line " + std::to_string(i) + " with \"quotes\"\r\n";
    part += "#V" + std::to_string(i % 16) + "# = \"value \"\"" + std::to_string(i) + "\"\"\"\r\n";
  }
  h.dir.Write("part.tbt", part);
  std::string main = "Proc Bench\r\n";
  for (int i = 0; i < includes; ++i) main += "% include \"part.tbt\"\r\n";
  main += "End Proc\r\n";
  const std::string path = h.dir.Write("main.tbt", main);

  for (auto _ : state) {
    h.ui.boxes.clear();
    if (h.Process(path, h.dir.str()) != RunOutcome::kSuccess) {
      state.SkipWithError(h.LastBoxText().c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * includes * 2000);  // lines read
}
BENCHMARK(BM_RunCommandFile)->RangeMultiplier(8)->Range(2, 128)->Unit(benchmark::kMillisecond);

// One file with one very long Insert-like block: capture must not copy the block per line.
void BM_LongStatementLines(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  RunHarness h;
  std::string main = "Proc Bench\r\n";
  const std::string line = "#V# = \"" + std::string(200, 'x') + "\" // trailing comment\r\n";
  for (int i = 0; i < lines; ++i) main += line;
  main += "End Proc\r\n";
  const std::string path = h.dir.Write("main.tbt", main);
  for (auto _ : state) {
    h.ui.boxes.clear();
    h.Process(path, h.dir.str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(main.size()));
}
BENCHMARK(BM_LongStatementLines)->RangeMultiplier(8)->Range(512, 32000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
