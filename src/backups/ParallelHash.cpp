#include "backups/ParallelHash.h"

#include <algorithm>
#include <system_error>
#include <tuple>

#include "backups/Sha256.h"
#include "backups/WorkThreads.h"

namespace {

// A thread costs about what hashing this much costs.
constexpr std::size_t kBytesPerThread = 1 << 20;

}  // namespace

std::future<std::vector<std::string>> StartHashing(std::vector<TextPair> pairs) {
  auto hashAll = [pairs = std::move(pairs)] {
    std::vector<std::string> hashes(2 * pairs.size());
    // Hashing is the commit's one long computation; a few small files are not worth a thread.
    std::size_t bytes = 0;
    for (const auto& [before, after] : pairs) bytes += before.size() + after.size();
    const std::size_t threads = std::max<std::size_t>(
        1, std::min<std::size_t>(
               {UsableProcessors(), 8, 2 * pairs.size(), bytes / kBytesPerThread + 1}));
    if (pairs.size() >= threads) {
      // Each pair on one thread: its texts mostly begin alike, and that start is hashed once.
      ForEachOnThreads(pairs.size(), threads, [&](std::size_t i) {
        std::tie(hashes[2 * i], hashes[2 * i + 1]) =
            Sha256HexOfBoth(pairs[i].first, pairs[i].second);
      });
    } else {
      // Fewer files than threads, a large one among them: a thread for each text.
      ForEachOnThreads(hashes.size(), threads, [&](std::size_t i) {
        hashes[i] = Sha256Hex(i % 2 == 0 ? pairs[i / 2].first : pairs[i / 2].second);
      });
    }
    return hashes;
  };
  try {
    return std::async(std::launch::async, hashAll);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, hashAll);  // hashed when the result is taken
  }
}
