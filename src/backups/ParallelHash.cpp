#include "backups/ParallelHash.h"

#include <algorithm>
#include <system_error>

#include "backups/Sha256.h"
#include "backups/WorkThreads.h"

namespace {

// A thread costs about what hashing this much costs.
constexpr std::size_t kBytesPerThread = 1 << 20;

}  // namespace

std::future<std::vector<std::string>> StartHashing(std::vector<std::string_view> texts) {
  auto hashAll = [texts = std::move(texts)] {
    std::vector<std::string> hashes(texts.size());
    // Hashing is the commit's one long computation; a few small files are not worth a thread,
    // and one text is hashed by one thread.
    std::size_t bytes = 0;
    for (const std::string_view text : texts) bytes += text.size();
    const std::size_t threads = std::max<std::size_t>(
        1, std::min<std::size_t>({UsableProcessors(), 8, texts.size(), bytes / kBytesPerThread + 1}));
    ForEachOnThreads(texts.size(), threads,
                     [&](std::size_t i) { hashes[i] = Sha256Hex(texts[i]); });
    return hashes;
  };
  try {
    return std::async(std::launch::async, hashAll);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, hashAll);  // hashed when the result is taken
  }
}
