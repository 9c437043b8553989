// Inserting into a target file must grow linearly with its size: the time per byte should stay
// flat as the file grows, for LF files as for CR LF files, also for texts built to make a naive
// substring search quadratic. The second argument of each case is the line end: 0 CR LF, 1 LF.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <string>

#include "targets/TargetFileTable.h"
#include "targets/InsertCommand.h"

namespace {

std::string LineEnd(const benchmark::State& state) { return state.range(1) == 0 ? "\r\n" : "\n"; }

// The block as a CR LF command file captures it, whatever the target file has.
const std::string kBlock = "  if ($user) {\r\n    show_menu();\r\n  }\r\n";

// A file of about `bytes` bytes of code lines with an indented anchor line every 40 lines.
std::string CodeFile(std::size_t bytes, const std::string& lineEnd) {
  std::string text;
  for (int line = 0; text.size() < bytes; ++line) {
    text += line % 40 == 0 ? "    //MENU" + lineEnd
                           : "    $value = compute($value, " + std::to_string(line) + ");" + lineEnd;
  }
  return text;
}

const auto kSizes = benchmark::CreateRange(4 << 20, 64 << 20, 4);
const std::vector<std::int64_t> kLineEnds = {0, 1};

// The entry is copied outside the timing: only the insertion counts.
void InsertInto(benchmark::State& state, const std::string& content, const std::string& anchor,
                const char* label) {
  for (auto _ : state) {
    state.PauseTiming();
    TargetFileEntry entry;
    entry.content = content;
    state.ResumeTiming();
    InsertAbove(entry, kBlock, anchor);
    benchmark::DoNotOptimize(entry.content.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(content.size()));
  state.SetLabel(label);
}

void BM_InsertAbove(benchmark::State& state) {
  const std::string content = CodeFile(static_cast<std::size_t>(state.range(0)), LineEnd(state));
  std::size_t anchors = 0;
  for (std::size_t pos = content.find("//MENU"); pos != std::string::npos;
       pos = content.find("//MENU", pos + 1)) {
    ++anchors;
  }
  state.counters["anchors"] = static_cast<double>(anchors);
  InsertInto(state, content, "//MENU", state.range(1) == 0 ? "CR LF" : "LF");
}
BENCHMARK(BM_InsertAbove)->ArgsProduct({kSizes, kLineEnds})->Unit(benchmark::kMillisecond);

void BM_IsDuplicate(benchmark::State& state) {
  const std::string content = CodeFile(static_cast<std::size_t>(state.range(0)), LineEnd(state));
  for (auto _ : state) benchmark::DoNotOptimize(IsDuplicate(content, kBlock));
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.SetLabel(state.range(1) == 0 ? "CR LF" : "LF");
}
BENCHMARK(BM_IsDuplicate)->ArgsProduct({kSizes, kLineEnds})->Unit(benchmark::kMillisecond);

// Worst cases for a naive search: a text of "a" lines and a block of "a" lines ending in "b",
// and an anchor of many "a"s ending in "b" in a run of "a"s. The third argument is the length
// of the pattern: 2000 for the long-pattern algorithm, 255 for the longest short pattern,
// whose every candidate position is compared in full.
void BM_IsDuplicateNearMisses(benchmark::State& state) {
  const std::string lineEnd = LineEnd(state);
  std::string content;
  while (content.size() < static_cast<std::size_t>(state.range(0))) content += "a" + lineEnd;
  std::string block;
  for (std::int64_t i = 0; i < state.range(2) / 2; ++i) block += "a\r\n";
  block += "b\r\n";
  for (auto _ : state) benchmark::DoNotOptimize(IsDuplicate(content, block));
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.SetLabel(state.range(1) == 0 ? "CR LF" : "LF");
}
BENCHMARK(BM_IsDuplicateNearMisses)
    ->ArgsProduct({kSizes, kLineEnds, {255, 2000}})
    ->Unit(benchmark::kMillisecond);

// A file without tabs is searched as it is, for the block's longest line, and each place found
// is checked against its line: here one line without end holds that line at every third
// position. Only the place at the line's end can be the block's first line, and the search
// goes there directly.
void BM_IsDuplicateKeyAllOverOneLine(benchmark::State& state) {
  std::string content;
  while (content.size() < static_cast<std::size_t>(state.range(0))) content += "ab ";
  for (auto _ : state) benchmark::DoNotOptimize(IsDuplicate(content, "ab\r\nc\r\n"));
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.SetLabel("no line end");
}
BENCHMARK(BM_IsDuplicateKeyAllOverOneLine)
    ->RangeMultiplier(4)
    ->Range(4 << 20, 64 << 20)
    ->Unit(benchmark::kMillisecond);

void BM_InsertAboveNearMisses(benchmark::State& state) {
  // A pattern that matches everywhere but in its middle costs the most compared bytes.
  const std::size_t half = static_cast<std::size_t>(state.range(2)) / 2;
  InsertInto(state, std::string(static_cast<std::size_t>(state.range(0)), 'a'),
             std::string(half, 'a') + "b" + std::string(half, 'a'), "no line end");
}
BENCHMARK(BM_InsertAboveNearMisses)
    ->ArgsProduct({kSizes, {0}, {255, 2001}})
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
