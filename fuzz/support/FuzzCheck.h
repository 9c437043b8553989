#pragma once

#include <cstdio>
#include <cstdlib>

/// Stops the program with the message when a property the fuzzer checks does not hold: libFuzzer
/// and the corpus replay both take the abort as a found fault.
#define FUZZ_CHECK(condition, message)                                            \
  do {                                                                            \
    if (!(condition)) {                                                           \
      std::fprintf(stderr, "fuzz check failed: %s (%s)\n", message, #condition); \
      std::abort();                                                               \
    }                                                                             \
  } while (false)
