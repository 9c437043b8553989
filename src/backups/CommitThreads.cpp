#include "backups/CommitThreads.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <tuple>

#include "backups/FolderOps.h"
#include "backups/RunChanges.h"
#include "backups/Sha256.h"
#include "backups/TextHunks.h"
#include "interpreter/PathNames.h"

std::size_t UsableProcessors() {
#ifdef _WIN32
  DWORD_PTR mine = 0;
  DWORD_PTR all = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &mine, &all) && mine != 0) {
    return static_cast<std::size_t>(__builtin_popcountll(mine));
  }
#else
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<std::size_t>(CPU_COUNT(&set));
  }
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

void ForEachOnThreads(std::size_t count, std::size_t threads,
                      const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  std::mutex failedMutex;
  std::exception_ptr failed;  // the first failure of any thread
  const auto take = [&] {
    try {
      for (std::size_t i; (i = next.fetch_add(1)) < count;) work(i);
    } catch (...) {
      const std::lock_guard<std::mutex> lock(failedMutex);
      if (!failed) failed = std::current_exception();
      next = count;
    }
  };
  std::vector<std::thread> helpers;
  for (std::size_t t = 1; t < std::min(threads, count); ++t) {
    try {
      helpers.emplace_back(take);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones running share the rest
    }
  }
  take();
  for (std::thread& helper : helpers) helper.join();
  if (failed) std::rethrow_exception(failed);
}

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

std::future<std::string> StartRecordingChanges(const CommitRequest& request) {
  return StartOnThreadOrHere(true, [&request] {
    RunChanges changes;
    for (const FileChange& f : request.files) {
      changes.files.push_back(
          FileHunks{JoinPath(f.folder, f.fileName), MakeHunks(f.oldContent, f.newContent)});
    }
    changes.columnDrops = request.outsideChanges;  // the columns that AddField added
    return FormatRunChanges(changes);
  });
}

std::size_t TempWriters(const FolderPlatform& fs, std::optional<std::size_t> most,
                        std::size_t files) {
  if (!fs.AllowsConcurrentCalls()) return 1;
  constexpr std::size_t kMostWriters = 4;
  constexpr std::size_t kFilesPerWriter = 16;
  const std::size_t writers = most.value_or(std::min(UsableProcessors() / 2, kMostWriters));
  return std::max<std::size_t>(1, std::min(writers, files / kFilesPerWriter));
}

std::size_t FlushesAtOnce(const FolderPlatform& fs) {
  constexpr std::size_t kMostAtOnce = 8;
  return fs.AllowsConcurrentCalls() ? kMostAtOnce : 1;
}
