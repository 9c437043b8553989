#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "interpreter/Question.h"

/// A file that a restore would overwrite although it changed after the backup's run.
struct ConflictingFile {
  std::string relative;  // below the root, with "/"
  std::string now;       // what the file holds now
  std::string restored;  // what the restore would put back: the backup's original
};

/// Whether to restore anyway, losing the changes made since (true), asked with the text that
/// names the files. A front end that can show what would be lost answers it (the window, with
/// "Show changes"); for one that cannot, the restore asks the same text as a plain Yes/No box.
struct RestoreConflictQuestion : QuestionWith<bool> {
  RestoreConflictQuestion(std::string text, const std::vector<ConflictingFile>& files)
      : text(std::move(text)), files(files) {}

  std::string_view What() const override { return "the question about a restore conflict"; }

  std::string text;
  const std::vector<ConflictingFile>& files;
};
