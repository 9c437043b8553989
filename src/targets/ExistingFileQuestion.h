#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "interpreter/Question.h"

/// The answers to a CopyFile whose target holds other bytes than the run makes of it. The words
/// a person reads for them (the window's buttons, patchloom-run's prompt and its
/// --on-existing-file values) stay with each front end.
enum class ExistingFileAnswer {
  kReplace,  // the copy (with the run's later changes to it) replaces the file; the backup
             // keeps the old one
  kSkip,     // the file stays as it is on disk, the run's changes to it are left out
  kQuit,     // the run fails: "File already exists with other content (PATH)"
};

/// The question of a CopyFile whose target exists with other content. Every front end answers
/// it (UserInteraction::handlers().On<ExistingFileQuestion>).
struct ExistingFileQuestion : QuestionWith<ExistingFileAnswer> {
  ExistingFileQuestion(std::string path, std::string source)
      : path(std::move(path)), source(std::move(source)) {}

  std::string_view What() const override { return "the question about an existing file"; }

  std::string path;    // the target, the root path, a backslash and the statement's name
  std::string source;  // the file copied, as the statement's command file names it
  std::string_view current;  // what the file holds now (the run's changes to it included)
  std::string_view copy;     // what the run makes of it, the copy
};

/// The failure of a CopyFile answered with kQuit: "Cmd", "File already exists with other
/// content (PATH)".
[[noreturn]] void RaiseExistingFile(const std::string& path);
