#pragma once

#include <cstdint>

/// The place of a target file in the run's TargetFileTable, from 0; -1 for none. 32 bits wide,
/// so that a run may hold as many files as its memory does unless a limit is set.
using TargetIndex = std::int32_t;
