#pragma once

#include <cstddef>

#include "interpreter/FileValidator.h"

/// Checks files with the validators' programs: each text is written under its own name, mode
/// 0600, into a folder of its own inside a private temporary folder, and the command's words
/// are started as they are, without a shell, with the copy's path for %s, no standard input,
/// standard output and error merged. The copies are gone when Validate returns.
class ProcessFileValidator : public FileValidator {
 public:
  /// The most commands that run at once.
  static constexpr std::size_t kAtOnce = 4;

  std::vector<ValidationResult> Validate(const std::vector<ValidationJob>& jobs,
                                         std::chrono::milliseconds timeLimit) override;
};
