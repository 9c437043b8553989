#include "app/cli/CliOutput.h"

#include <cerrno>
#include <cstring>

namespace {

// errno of the first failed write to standard output; its reason is gone by the time the
// program ends, since the stream keeps only that an error happened.
int firstStdoutError = 0;

void Remember(std::FILE* stream, bool failed) {
  if (failed && stream == stdout && firstStdoutError == 0) {
    firstStdoutError = errno != 0 ? errno : EIO;
  }
}

}  // namespace

void PrintText(std::FILE* stream, const std::string& text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  Remember(stream, !written);
  errno = 0;
  Remember(stream, std::fflush(stream) != 0);
}

std::string StdoutFailure() {
  errno = 0;
  Remember(stdout, std::fflush(stdout) != 0 || std::ferror(stdout));
  return firstStdoutError == 0 ? "" : std::strerror(firstStdoutError);
}
