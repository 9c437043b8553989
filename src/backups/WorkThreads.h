#pragma once

#include <cstddef>
#include <functional>

/// The processors this program may run on (taskset, a container's share), not all the machine's.
std::size_t UsableProcessors();

/// Calls `work` once for every index below `count`, on up to `threads` threads, this one among
/// them (fewer where no more can be had). The first failure stops the others from taking another
/// index and is raised here once all of them have stopped.
void ForEachOnThreads(std::size_t count, std::size_t threads,
                      const std::function<void(std::size_t)>& work);
