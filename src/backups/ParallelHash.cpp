#include "backups/ParallelHash.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "backups/Sha256.h"

std::future<std::vector<std::string>> StartHashing(std::vector<std::string_view> texts) {
  return std::async(std::launch::async, [texts = std::move(texts)] {
    std::vector<std::string> hashes(texts.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
      for (std::size_t i; (i = next.fetch_add(1)) < texts.size();) hashes[i] = Sha256Hex(texts[i]);
    };
    // Hashing is the commit's one long computation; a few files are not worth a thread.
    const std::size_t threads = std::min<std::size_t>(
        {std::max(1u, std::thread::hardware_concurrency()), 8, texts.size() / 16 + 1});
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    return hashes;
  });
}
