// Removing a block from a target file beside inserting it there: the search for its runs of
// lines and their removal (FindBlockRuns, EraseRuns) against what an Insert statement does to
// the same file, the duplicate test and the insertion (IsDuplicate, InsertAbove). Files of 4, 16
// and 64 MB, so that the time per byte shows staying flat; LF and CR LF; a block found at every
// anchor, a block found nowhere (against the duplicate test alone, which is what an Insert that
// changes nothing costs), lines with tabs inside, and a worst case for a naive search of lines.
// Prints the best of the rounds of each (the two taken in turn) and their ratio.
//   cmake --build build --target remove_benchmark && build/benchmarks/remove_benchmark [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "targets/TargetFileTable.h"
#include "targets/InsertCommand.h"
#include "search/BlockRuns.h"

namespace {

const std::string kBlock = "  if ($user) {\r\n    show_menu();\r\n  }\r\n";

// Code lines of about `bytes` bytes with an indented anchor line every 40 lines; `inner` goes
// inside each code line (a tab, or nothing).
std::string CodeFile(std::size_t bytes, const std::string& lineEnd, const std::string& inner) {
  std::string text;
  for (int line = 0; text.size() < bytes; ++line) {
    text += line % 40 == 0 ? "    //MENU" + lineEnd
                           : "    $value" + inner + "= compute($value, " + std::to_string(line) +
                                 ");" + lineEnd;
  }
  return text;
}

double Seconds(const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best time of Remove on `withBlock` and of Insert on `withoutBlock`, taken in turn.
void Compare(const char* label, const std::string& withBlock, const std::string& withoutBlock,
             const std::string& block, bool insertChanges, int rounds) {
  double removeBest = 1e300;
  double insertBest = 1e300;
  std::size_t runs = 0;
  for (int round = 0; round < rounds; ++round) {
    std::string text = withBlock;
    removeBest = std::min(removeBest, Seconds([&] {
                            const std::vector<BlockRun> found = FindBlockRuns(text, block);
                            EraseRuns(text, found);
                            runs = found.size();
                          }));
    TargetFileEntry entry;
    entry.content = withoutBlock;
    insertBest = std::min(insertBest, Seconds([&] {
                            if (!IsDuplicate(entry, block) && insertChanges) {
                              InsertAbove(entry, block, "//MENU");
                            }
                          }));
  }
  const double mb = static_cast<double>(withBlock.size()) / 1e6;
  std::printf("%-34s %7.1f %8zu %10.2f %10.2f %7.2f %9.0f\n", label, mb, runs, removeBest * 1e3,
              insertBest * 1e3, removeBest / insertBest, mb / removeBest);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  std::printf("%-34s %7s %8s %10s %10s %7s %9s\n", "case", "MB", "runs", "remove ms", "insert ms",
              "ratio", "MB/s");
  for (const char* lineEnd : {"\n", "\r\n"}) {
    const bool lf = lineEnd[1] == '\0';
    for (std::size_t size : {std::size_t{4} << 20, std::size_t{16} << 20, std::size_t{64} << 20}) {
      const std::string original = CodeFile(size, lineEnd, " ");
      TargetFileEntry inserted;
      inserted.content = original;
      InsertAbove(inserted, kBlock, "//MENU");
      Compare(lf ? "block at every anchor, LF" : "block at every anchor, CR LF", inserted.content,
              original, kBlock, true, rounds);
      Compare(lf ? "block nowhere, LF" : "block nowhere, CR LF", original, original,
              "  if ($admin) {\n    show_menu();\n  }\n", false, rounds);
    }
  }
  for (std::size_t size : {std::size_t{4} << 20, std::size_t{16} << 20, std::size_t{64} << 20}) {
    const std::string original = CodeFile(size, "\n", "\t");
    TargetFileEntry inserted;
    inserted.content = original;
    InsertAbove(inserted, kBlock, "//MENU");
    Compare("tabs inside lines", inserted.content, original, kBlock, true, rounds);
  }
  // Lines of "a" and a block of 127 of them and a "b": a search that tried the block at every
  // line would compare 127 lines at each.
  std::string block;
  for (int i = 0; i < 127; ++i) block += "a\n";
  block += "b\n";
  for (std::size_t size : {std::size_t{4} << 20, std::size_t{16} << 20, std::size_t{64} << 20}) {
    std::string lines;
    while (lines.size() < size) lines += "a\n";
    Compare("near misses: a lines, block a..ab", lines, lines, block, false, rounds);
  }
}
