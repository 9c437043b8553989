#include "backups/WorkThreads.h"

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
#include <vector>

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
      // Later draws now get `count` or more, which ends the loops; items already begun run to
      // their end.
      next = count;
    }
  };
  std::vector<std::thread> helpers;
  // Counts from 1 because the caller works too: 4 threads for 2 items start one helper.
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
