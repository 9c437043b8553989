#pragma once

#include <string_view>
#include <vector>

#include "interpreter/Question.h"
#include "targets/TargetFileTable.h"

/// The review of a run that asked for one (TargetFileOptions::reviewBeforeWriting): the files
/// the commit is about to write, old and new content. The answer is true to write them, false
/// to cancel the run.
struct ReviewQuestion : QuestionWith<bool> {
  explicit ReviewQuestion(const std::vector<WrittenTargetFile>& files) : files(files) {}

  std::string_view What() const override { return "the review of the files to write"; }

  const std::vector<WrittenTargetFile>& files;
};
