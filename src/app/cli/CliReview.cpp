// patchloom-run --review: the changes of the run shown before the commit, and the question
// whether to write them.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/cli/CliInteraction.h"
#include "app/cli/TerminalText.h"
#include "targets/TargetFileTable.h"
#include "targets/UnifiedDiff.h"

namespace {

// The diff for a person to read: each line's control bytes escaped (the CR of a CR LF line
// left out), and on a terminal added lines green, removed ones red and hunk headers cyan.
std::string ReadableDiff(const std::string& diff, bool colour) {
  std::string shown;
  std::size_t start = 0;
  while (start < diff.size()) {
    std::size_t end = diff.find('\n', start);
    if (end == std::string::npos) end = diff.size();
    std::string line = diff.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const char* ansi = nullptr;
    if (colour && line.rfind("+++", 0) != 0 && line.rfind("---", 0) != 0) {
      if (line.rfind("+", 0) == 0) ansi = "\x1b[32m";
      if (line.rfind("-", 0) == 0) ansi = "\x1b[31m";
      if (line.rfind("@@", 0) == 0) ansi = "\x1b[36m";
    }
    shown += ansi ? ansi + ForTerminal(line) + "\x1b[0m\n" : ForTerminal(line) + "\n";
    start = end + 1;
  }
  return shown;
}

// Shows `text` through the pager the user chose ($PAGER, else less -R); false when none ran.
bool ThroughPager(const std::string& text) {
  const char* pager = std::getenv("PAGER");
  const std::string command = pager && *pager ? pager : "less -R";
  std::FILE* pipe = ::popen(command.c_str(), "w");
  if (pipe == nullptr) return false;
  std::fwrite(text.data(), 1, text.size(), pipe);
  return ::pclose(pipe) != -1;
}

}  // namespace

bool CliInteraction::ReviewTargetFiles(const std::vector<WrittenTargetFile>& files) {
  const bool terminal = ::isatty(::fileno(out_)) != 0;
  std::string diffs;
  for (const WrittenTargetFile& file : files) {
    diffs += UnifiedDiff(file.name, file.oldContent, file.newContent, file.created);
  }
  std::string shown = ReadableDiff(diffs, terminal);
  // A file that failed its validator is not written whatever the answer: the diff shows what
  // broke it, and nobody is asked.
  std::string failures;
  for (const WrittenTargetFile& file : files) {
    if (!file.validationFailure.empty()) failures += ForTerminal(file.validationFailure) + "\n";
  }
  shown += failures;
  if (!terminal || !ThroughPager(shown)) {
    std::fwrite(shown.data(), 1, shown.size(), out_);
    std::fflush(out_);
  }
  if (!failures.empty()) return false;
  const std::string question = "Write " + std::to_string(files.size()) +
                               (files.size() == 1 ? " file" : " files") + "? [y/N] ";
  std::fputs(question.c_str(), err_);
  std::fflush(err_);
  std::string answer;
  const bool read = ReadAnswer(answer);
  // An answer that did not come from a terminal was not echoed: end the question's line.
  if (!read || ::isatty(::fileno(in_)) == 0) std::fputs("\n", err_);
  if (!read) return false;  // nobody left to answer: nothing is written
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
}
