// Inserting into a target file must grow linearly with its size: the time per byte should stay
// flat as the file grows, also for texts built to make a naive substring search quadratic.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <string>

#include "targets/InsertCommand.h"
#include "targets/TargetFileTable.h"

namespace {

const std::string kBlock = "  if ($user) {\r\n    show_menu();\r\n  }\r\n";

// A file of about `bytes` bytes of code lines with an indented anchor line every 40 lines.
std::string CodeFile(std::size_t bytes) {
  std::string text;
  for (int line = 0; text.size() < bytes; ++line) {
    text += line % 40 == 0 ? "    //MENU\r\n"
                           : "    $value = compute($value, " + std::to_string(line) + ");\r\n";
  }
  return text;
}

// The entry is copied outside the timing: only the insertion counts.
void InsertInto(benchmark::State& state, const std::string& content, const std::string& anchor) {
  for (auto _ : state) {
    state.PauseTiming();
    TargetFileEntry entry{0, "f", content, ""};
    state.ResumeTiming();
    InsertAbove(entry, kBlock, anchor);
    benchmark::DoNotOptimize(entry.content.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(content.size()));
}

void BM_InsertAbove(benchmark::State& state) {
  const std::string content = CodeFile(static_cast<std::size_t>(state.range(0)));
  std::size_t anchors = 0;
  for (std::size_t pos = content.find("//MENU"); pos != std::string::npos;
       pos = content.find("//MENU", pos + 1)) {
    ++anchors;
  }
  state.counters["anchors"] = static_cast<double>(anchors);
  InsertInto(state, content, "//MENU");
}
BENCHMARK(BM_InsertAbove)
    ->RangeMultiplier(4)
    ->Range(4 << 20, 64 << 20)
    ->Unit(benchmark::kMillisecond);

void BM_IsDuplicate(benchmark::State& state) {
  const std::string content = CodeFile(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(IsDuplicate(content, kBlock));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IsDuplicate)
    ->RangeMultiplier(4)
    ->Range(4 << 20, 64 << 20)
    ->Unit(benchmark::kMillisecond);

// Worst cases for a naive search: a text of "a" lines and a block of "a" lines ending in "b",
// and an anchor of many "a"s ending in "b" in a run of "a"s.
void BM_IsDuplicateNearMisses(benchmark::State& state) {
  std::string content;
  while (content.size() < static_cast<std::size_t>(state.range(0))) content += "a\r\n";
  std::string block;
  for (int i = 0; i < 2000; ++i) block += "a\r\n";
  block += "b\r\n";
  for (auto _ : state) benchmark::DoNotOptimize(IsDuplicate(content, block));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IsDuplicateNearMisses)
    ->RangeMultiplier(4)
    ->Range(4 << 20, 64 << 20)
    ->Unit(benchmark::kMillisecond);

void BM_InsertAboveNearMisses(benchmark::State& state) {
  InsertInto(state, std::string(static_cast<std::size_t>(state.range(0)), 'a'),
             std::string(2000, 'a') + "b");
}
BENCHMARK(BM_InsertAboveNearMisses)
    ->RangeMultiplier(4)
    ->Range(4 << 20, 64 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Keep the allocator from handing out fresh pages for large strings in some runs and reused
  // ones in others: the timings then compare the insertion, not the page faults.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
