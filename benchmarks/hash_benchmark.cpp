// The SHA-256 that backups record, in MB/s, beside `openssl speed -evp sha256` on the same
// machine in the same run, for buffers of 16 KB (a typical source file) and of 16 MB.
//   cmake --build build --target hash_benchmark && build/benchmarks/hash_benchmark
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backups/Sha256.h"

namespace {

// Our hash of `bytes`-long buffers, repeated for about two seconds.
double OursMBs(std::size_t bytes) {
  const std::string buffer(bytes, 'x');
  std::size_t hashed = 0;
  std::size_t sink = 0;
  const auto start = std::chrono::steady_clock::now();
  double seconds = 0;
  while (seconds < 2) {
    sink += Sha256Hex(buffer)[0];
    hashed += bytes;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (sink == 0) std::abort();
  return static_cast<double>(hashed) / seconds / 1e6;
}

// What `openssl speed` reports for the size: the last field of its result line, in 1000s of
// bytes per second.
double OpensslMBs(std::size_t bytes) {
  const std::string command =
      "openssl speed -evp sha256 -seconds 2 -bytes " + std::to_string(bytes) + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return 0;
  char line[512];
  double kbs = 0;
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    const std::string text(line);
    if (text.rfind("sha256", 0) != 0) continue;
    const std::size_t last = text.find_last_of(' ', text.find_last_not_of(" \nk"));
    kbs = std::atof(text.c_str() + last + 1);
  }
  ::pclose(pipe);
  return kbs / 1000;
}

}  // namespace

int main() {
  std::printf("%-12s %14s %14s %8s\n", "buffer", "patchloom", "openssl speed", "ratio");
  for (const std::size_t bytes : {std::size_t{16} << 10, std::size_t{16} << 20}) {
    const double ours = OursMBs(bytes);
    const double reference = OpensslMBs(bytes);
    const std::string label = bytes >= (1 << 20) ? std::to_string(bytes >> 20) + " MB"
                                                 : std::to_string(bytes >> 10) + " KB";
    std::printf("%-12s %9.0f MB/s %9.0f MB/s %8.2f\n", label.c_str(), ours, reference,
                reference > 0 ? ours / reference : 0.0);
  }
  return 0;
}
