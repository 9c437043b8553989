#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "interpreter/SettingsKeys.h"
#include "targets/TargetFileTable.h"

/// Whether an Insert at EOF into a file whose last line has no line end ends that line first
/// with the file's own line end: "1", or "0" (the default: the block follows the last line's
/// text, and a note says so).
inline constexpr SettingKey kEndLastLineSetting{"Insert", "EndLastLine"};

/// How the run treats its target files, set by the front end: run.options.For<
/// TargetFileOptions>().
struct TargetFileOptions {
  // An Insert whose anchor occurs nowhere in its file, or a Remove whose block occurs nowhere in
  // its file, fails the run instead of being noted (a check does so always).
  bool requireAnchors = false;
  // Asks the ReviewQuestion with the files to be written before the commit; a review answered
  // No cancels the run with nothing written.
  bool reviewBeforeWriting = false;
  // An Insert at EOF into a file whose last line has no line end ends that line first, with the
  // file's own line end; none: the setting Insert/EndLastLine decides.
  std::optional<bool> endLastLine;
  // Called after a successful commit, or in place of it when the run writes no target files,
  // with every file written or that would have been (for instance to print a diff).
  std::function<void(const std::vector<WrittenTargetFile>&)> onTargetFilesWritten;
};
