#include "backups/ParallelHash.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "backups/Sha256.h"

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
    // Hashing is the commit's one long computation; a few files are not worth a thread.
    const std::size_t threads = std::min<std::size_t>(
        {std::max(1u, std::thread::hardware_concurrency()), 8, texts.size() / 16 + 1});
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
