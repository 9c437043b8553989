#include <dtl/dtl.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/CliOutput.h"
#include "app/cli/CliServices.h"
#include "app/cli/TerminalText.h"
#include "interpreter/Run.h"
#include "interpreter/TextFile.h"

namespace {

// One line of a target file for the diff. A last line without CR LF differs from the same
// text with one, so that a change of the final line break shows.
struct DiffLine {
  std::string_view text;
  bool terminated = true;

  bool operator==(const DiffLine&) const = default;
};

std::vector<DiffLine> DiffLines(std::string_view text) {
  std::vector<DiffLine> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(kCrLf, start);
    if (end == std::string_view::npos) {
      lines.push_back(DiffLine{text.substr(start), false});
      break;
    }
    lines.push_back(DiffLine{text.substr(start, end - start), true});
    start = end + kCrLf.size();
  }
  return lines;
}

// A hunk range as diff -u writes it: the count only when it is not 1, and an empty range
// named by the line before it.
std::string Range(long long start, long long count) {
  if (count == 0) return std::to_string(start - 1) + ",0";
  if (count == 1) return std::to_string(start);
  return std::to_string(start) + "," + std::to_string(count);
}

// The unified diff of one file, headed with its name; empty when nothing changed.
std::string UnifiedDiff(std::string_view name, std::string_view oldText, std::string_view newText) {
  using Diff = dtl::Diff<DiffLine, std::vector<DiffLine>>;
  Diff diff(DiffLines(oldText), DiffLines(newText));
  diff.compose();
  diff.composeUnifiedHunks();
  const auto hunks = diff.getUniHunks();
  if (hunks.empty()) return "";

  std::string out = "--- " + std::string(name) + "\n+++ " + std::string(name) + "\n";
  const auto line = [&out](char mark, const DiffLine& l) {
    out += mark;
    out += l.text;
    out += '\n';
    if (!l.terminated) out += "\\ No newline at end of file\n";
  };
  for (const auto& hunk : hunks) {
    out += "@@ -" + Range(hunk.a, hunk.b) + " +" + Range(hunk.c, hunk.d) + " @@\n";
    for (const auto& e : hunk.common[0]) line(' ', e.first);
    for (const auto& e : hunk.change) {
      const char mark = e.second.type == dtl::SES_ADD      ? '+'
                        : e.second.type == dtl::SES_DELETE ? '-'
                                                           : ' ';
      line(mark, e.first);
    }
    for (const auto& e : hunk.common[1]) line(' ', e.first);
  }
  return out;
}

}  // namespace

void ConfigureCliCommit(Run& run, const CliOptions& options, std::FILE* out,
                        CliCommitRecord& record) {
  run.options.writeTargetFiles = !options.dryRun;
  run.options.onTargetFilesWritten = [&options, out, &record](
                                         const std::vector<WrittenTargetFile>& files) {
    record.reached = true;
    for (const WrittenTargetFile& file : files) {
      record.files.emplace_back(file.name);
      if (!options.diff) continue;
      std::string diff = UnifiedDiff(file.name, file.oldContent, file.newContent);
      if (options.jsonReport) {
        record.diffs.emplace(std::string(file.name), std::move(diff));
      } else {
        PrintText(out, ForStream(out, diff));
      }
    }
  };
}
