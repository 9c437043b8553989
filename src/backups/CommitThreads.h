#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "interpreter/CommitService.h"

class FolderPlatform;

// Every thread of the commit starts here: the hashes and the record of the changes made while
// the files are checked, the originals kept while the new files are written, the new files
// written and the flushes waited for side by side.

/// The processors this program may run on (taskset, a container's share), not all the machine's.
std::size_t UsableProcessors();

/// Calls `work` once for every index below `count`, on up to `threads` threads, this one among
/// them (fewer where no more can be had). The first failure stops the others from taking another
/// index and is raised here once all of them have stopped.
void ForEachOnThreads(std::size_t count, std::size_t threads,
                      const std::function<void(std::size_t)>& work);

/// Starts `work` on a thread of its own where `allowed` and a thread can be had; else does it here
/// and now, raising what it raises.
template <class Work>
auto StartOnThreadOrHere(bool allowed, Work work) -> std::future<decltype(work())> {
  if (allowed) {
    try {
      return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
      // No thread to be had: done here instead.
    }
  }
  std::promise<decltype(work())> done;
  done.set_value(work());
  return done.get_future();
}

/// The texts of one file before and after a run.
using TextPair = std::pair<std::string_view, std::string_view>;

/// Starts hashing both texts of every pair (SHA-256, hexadecimal) on as many threads as the
/// program may use, so that the commit's I/O goes on meanwhile. The result holds the two hashes
/// of each pair in turn. The texts must stay alive until it is taken.
std::future<std::vector<std::string>> StartHashing(std::vector<TextPair> pairs);

/// Starts making the record of what the request changes in each file (FormatRunChanges), for
/// taking it back out later. The request must stay alive until it is taken.
std::future<std::string> StartRecordingChanges(const CommitRequest& request);

/// How many threads write the new files of a commit of `files` files: one where the file system
/// takes one call at a time, else `most`, or half the processors and at most four, and enough
/// files for each to pay for its start.
std::size_t TempWriters(const FolderPlatform& fs, std::optional<std::size_t> most,
                        std::size_t files);

/// How many flushes are waited for at once: the disk takes several in about the time of one.
std::size_t FlushesAtOnce(const FolderPlatform& fs);
