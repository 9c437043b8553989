// A whole run that changes 1,000 files of 20 KB with 5,000 Insert statements, backups and the
// durable commit included, side by side with a small program that does only the I/O such a
// commit cannot avoid: read each file, write its new text beside it, one flush, rename each,
// flush each folder. Prints both times (the median of several rounds) and their ratio.
//   cmake --build build --target commit_benchmark && build/benchmarks/commit_benchmark [rounds]
// The files live under $TMPDIR (or /tmp): point it at the disk to be measured.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/RunHarness.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 10;
constexpr int kFilesPerFolder = 100;
constexpr int kInsertsPerFile = 5;
constexpr std::size_t kFileSize = 20 * 1024;

std::string FileName(int folder, int file) {
  return "dir" + std::to_string(folder) + "/file" + std::to_string(file) + ".php";
}

// 20 KB of PHP-like lines with an anchor for each Insert spread through it.
std::string OriginalText(int seed) {
  std::string text;
  int line = 0;
  while (text.size() < kFileSize) {
    if (line % 100 == 50) {
      text += "  //ANCHOR" + std::to_string(line / 100) + "\r\n";
    } else {
      text += "  $value" + std::to_string(line) + " = compute(" + std::to_string(seed) +
              ", $input);\r\n";
    }
    ++line;
  }
  return text;
}

void WriteFile(const fs::path& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

std::string ReadFile(int dirFd, const char* name) {
  const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC);
  std::string text;
  char buffer[1 << 16];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

// The reference: the unavoidable I/O of a durable commit of the same files, nothing else.
void ReferenceCommit(const fs::path& root, const std::vector<std::string>& newTexts) {
  std::vector<int> folders;
  for (int d = 0; d < kFolders; ++d) {
    folders.push_back(
        ::open((root / ("dir" + std::to_string(d))).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  std::size_t sink = 0;
  for (int d = 0; d < kFolders; ++d) {
    for (int f = 0; f < kFilesPerFolder; ++f) {
      const std::string name = "file" + std::to_string(f) + ".php";
      sink += ReadFile(folders[d], name.c_str()).size();
      const std::string temp = "." + name + ".new";
      const int fd =
          ::openat(folders[d], temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      const std::string& text = newTexts[d * kFilesPerFolder + f];
      if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
      ::close(fd);
    }
  }
  ::syncfs(folders[0]);
  for (int d = 0; d < kFolders; ++d) {
    for (int f = 0; f < kFilesPerFolder; ++f) {
      const std::string name = "file" + std::to_string(f) + ".php";
      ::renameat(folders[d], ("." + name + ".new").c_str(), folders[d], name.c_str());
    }
  }
  for (const int fd : folders) {
    ::fsync(fd);
    ::close(fd);
  }
  if (sink == 0) std::abort();
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  RunHarness h;
  const fs::path root = h.dir.path() / "project";
  std::vector<std::string> originals;
  std::string cmd = "Proc Bench\r\n";
  for (int d = 0; d < kFolders; ++d) {
    fs::create_directories(root / ("dir" + std::to_string(d)));
    for (int f = 0; f < kFilesPerFolder; ++f) {
      originals.push_back(OriginalText(d * kFilesPerFolder + f));
      for (int k = 0; k < kInsertsPerFile; ++k) {
        std::string name = FileName(d, f);
        std::replace(name.begin(), name.end(), '/', '\\');
        cmd += "Insert(Above, \"//ANCHOR" + std::to_string(k) + "\", \"" + name +
               "\", \"//END\")\r\n  added(" + std::to_string(k) + ");\r\n//END\r\n";
      }
    }
  }
  cmd += "End Proc\r\n";
  const std::string cmdPath = h.dir.Write("bench.tbt", cmd);
  const auto reset = [&] {
    for (int d = 0; d < kFolders; ++d) {
      for (int f = 0; f < kFilesPerFolder; ++f) {
        WriteFile(root / FileName(d, f), originals[d * kFilesPerFolder + f]);
      }
    }
    ::sync();
  };

  // One run first, for the new texts that the reference writes.
  reset();
  if (h.Process(cmdPath, root.string()) != RunOutcome::kSuccess) {
    std::fprintf(stderr, "the run failed: %s\n", h.LastBoxText().c_str());
    return 1;
  }
  std::vector<std::string> newTexts;
  for (int d = 0; d < kFolders; ++d) {
    for (int f = 0; f < kFilesPerFolder; ++f)
      newTexts.push_back(h.dir.Read("project/" + FileName(d, f)));
  }
  if (newTexts[0] == originals[0]) {
    std::fprintf(stderr, "the run changed nothing\n");
    return 1;
  }

  std::vector<double> ours, reference;
  for (int r = 0; r < rounds; ++r) {
    reset();
    auto start = std::chrono::steady_clock::now();
    if (h.Process(cmdPath, root.string()) != RunOutcome::kSuccess) return 1;
    ours.push_back(Seconds(std::chrono::steady_clock::now() - start));

    reset();
    start = std::chrono::steady_clock::now();
    ReferenceCommit(root, newTexts);
    reference.push_back(Seconds(std::chrono::steady_clock::now() - start));
  }
  const double a = Median(ours);
  const double b = Median(reference);
  std::printf("%d files of %zu KB, %d Insert statements, median of %d rounds under %s\n",
              kFolders * kFilesPerFolder, kFileSize / 1024,
              kFolders * kFilesPerFolder * kInsertsPerFile, rounds, h.dir.str().c_str());
  std::printf("patchloom run (backups included): %8.1f ms\n", a * 1000);
  std::printf("reference durable commit:         %8.1f ms\n", b * 1000);
  std::printf("ratio:                            %8.2f\n", a / b);
  return 0;
}
