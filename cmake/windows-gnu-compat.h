#pragma once

// The GNU C library's extensions that this code uses, for the Windows C runtime, which lacks
// them. Included before every source of a Windows build (the root CMakeLists.txt).

#include <stddef.h>

#ifdef __cplusplus
extern "C++" {
// The last `c` among the first `n` bytes at `s`, or null.
inline void* memrchr(const void* s, int c, size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(s) + n;
  while (n-- > 0) {
    if (*--p == static_cast<unsigned char>(c)) return const_cast<unsigned char*>(p);
  }
  return nullptr;
}

// The first place the `m` bytes at `needle` stand among the `n` bytes at `hay`, or null.
inline void* memmem(const void* hay, size_t n, const void* needle, size_t m) {
  if (m == 0) return const_cast<void*>(hay);
  const unsigned char* h = static_cast<const unsigned char*>(hay);
  const unsigned char* w = static_cast<const unsigned char*>(needle);
  for (size_t i = 0; i + m <= n; ++i) {
    if (h[i] == w[0] && __builtin_memcmp(h + i, w, m) == 0) return const_cast<unsigned char*>(h + i);
  }
  return nullptr;
}
}
#endif
