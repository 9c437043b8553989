#include "backups/ParallelHash.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "backups/Sha256.h"

namespace {

// The processors this program may run on (taskset, a container's share), not all the machine's.
std::size_t UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<std::size_t>(CPU_COUNT(&set));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

// A thread costs about what hashing this much costs.
constexpr std::size_t kBytesPerThread = 1 << 20;

}  // namespace

std::future<std::vector<std::string>> StartHashing(std::vector<std::string_view> texts) {
  auto hashAll = [texts = std::move(texts)] {
    std::vector<std::string> hashes(texts.size());
    std::atomic<std::size_t> next{0};
    std::mutex failedMutex;
    std::exception_ptr failed;  // the first failure (out of memory) of any thread
    const auto work = [&] {
      try {
        for (std::size_t i; (i = next.fetch_add(1)) < texts.size();) {
          hashes[i] = Sha256Hex(texts[i]);
        }
      } catch (...) {
        const std::lock_guard<std::mutex> lock(failedMutex);
        if (!failed) failed = std::current_exception();
        next = texts.size();
      }
    };
    // Hashing is the commit's one long computation; a few small files are not worth a thread,
    // and one text is hashed by one thread.
    std::size_t bytes = 0;
    for (const std::string_view text : texts) bytes += text.size();
    const std::size_t threads = std::max<std::size_t>(
        1, std::min<std::size_t>({UsableProcessors(), 8, texts.size(), bytes / kBytesPerThread + 1}));
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) {
      try {
        helpers.emplace_back(work);
      } catch (const std::system_error&) {
        break;  // no more threads to be had: the ones running share the rest
      }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
    if (failed) std::rethrow_exception(failed);
    return hashes;
  };
  try {
    return std::async(std::launch::async, hashAll);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, hashAll);  // hashed when the result is taken
  }
}
