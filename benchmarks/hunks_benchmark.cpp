// The record of a run's changes that the commit makes for a later undo (MakeHunks), and the
// undo taking them back out (TakeBackHunks), on files of 200,000 and 1,000,000 lines, beside
// the SHA-256 of the old and the new text that the same commit computes anyway.
//   cmake --build build --target hunks_benchmark && build/benchmarks/hunks_benchmark
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backups/Sha256.h"
#include "backups/TextHunks.h"

namespace {

// The seconds one call of `work` takes, the best of three.
template <class Work>
double Seconds(Work&& work) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

struct Texts {
  std::string old;
  std::string now;
};

// `lines` lines of PHP-like text; the run puts a two-line block above every `every`-th line and
// takes out every `removeEvery`-th line (0: none), as a block upgraded in place would.
Texts Make(std::size_t lines, std::size_t every, std::size_t removeEvery) {
  Texts t;
  for (std::size_t i = 0; i < lines; ++i) {
    const std::string line = "  $value" + std::to_string(i % 977) + " = compute($row, " +
                             std::to_string(i) + ");\r\n";
    t.old += line;
    if (i % every == every / 2) t.now += "  // added by the add-on\r\n  hook('row');\r\n";
    if (removeEvery == 0 || i % removeEvery != removeEvery / 3) t.now += line;
  }
  return t;
}

}  // namespace

int main() {
  std::printf("%-44s %10s %10s %10s %8s %8s\n", "case", "MakeHunks", "TakeBack", "2x SHA256",
              "ratio", "ratio");
  struct Case {
    const char* name;
    std::size_t lines, every, removeEvery;
  } cases[] = {
      {"200k lines, one block put in", 200000, 200000, 0},
      {"200k lines, 10 blocks put in", 200000, 20000, 0},
      {"200k lines, a block every 100 lines", 200000, 100, 0},
      {"200k lines, 10 put in, 10 lines taken out", 200000, 20000, 20000},
      {"200k lines, a line every 100 replaced", 200000, 100, 100},
      {"1M lines, 10 blocks put in", 1000000, 100000, 0},
      {"1M lines, a block every 100 lines", 1000000, 100, 0},
  };
  std::size_t sink = 0;
  for (const Case& c : cases) {
    const Texts t = Make(c.lines, c.every, c.removeEvery);
    std::vector<TextHunk> hunks;
    const double make = Seconds([&] { hunks = MakeHunks(t.old, t.now); });
    const double back = Seconds([&] {
      const TakeBack result = TakeBackHunks(t.now, hunks);
      if (result.conflictLine || result.text != t.old) std::abort();
      sink += result.text.size();
    });
    const double hash = Seconds([&] { sink += Sha256Hex(t.old)[0] + Sha256Hex(t.now)[0]; });
    std::printf("%-44s %8.1fms %8.1fms %8.1fms %8.2f %8.2f\n", c.name, make * 1e3, back * 1e3,
                hash * 1e3, make / hash, back / hash);
  }
  if (sink == 0) std::abort();
  return 0;
}
