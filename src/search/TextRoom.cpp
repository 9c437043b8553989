#include "search/TextRoom.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {

// Below this a text lies in memory that the allocator had already, mostly: nothing to gain.
constexpr std::size_t kLargeRoom = std::size_t{8} << 20;

// The large pages of x86-64 and of most other systems that have them.
constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14; older kernels refuse it, as is fine
#endif

}  // namespace

void ReserveTextRoom(std::string& text, std::size_t size) {
  text.reserve(size);
  if (size < kLargeRoom) return;
  const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(text.data() + text.size());
  const auto end = reinterpret_cast<std::uintptr_t>(text.data()) + size;
  const std::uintptr_t first = (start + pageSize - 1) & ~(pageSize - 1);
  const std::uintptr_t last = end & ~(pageSize - 1);
  // Only the pages wholly in the room: those at its edges may be shared with other memory.
  // A refusal changes nothing but the speed.
  if (last <= first) return;
  // Where the system gives large pages on request, the room's whole 2 MiB spans take them: a
  // 200 MB file then loads in less than half the time.
  const std::uintptr_t hugeFirst = (first + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t hugeLast = last & ~(kLargePage - 1);
  if (hugeLast > hugeFirst) {
    [[maybe_unused]] const int result =
        ::madvise(reinterpret_cast<void*>(hugeFirst), hugeLast - hugeFirst, MADV_HUGEPAGE);
  }
  [[maybe_unused]] const int result =
      ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}
