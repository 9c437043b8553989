#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "interpreter/Question.h"

/// Where the duplicate test found a block in a target file. A find as whole lines (indentation
/// aside) is the block itself; one whose first line only ends a longer line may be something
/// else, such as a commented-out copy, and the front ends ask about it apart.
struct DuplicateFind {
  std::size_t line = 1;         // the content's line that holds the block's first line, from 1
  bool afterOtherText = false;  // that line holds other text before the block's first line
  std::string lineText;         // that line without its line end and the blanks at its edges

  /// "found at line 12", or "found at line 12, after other text: `// 'archive',`".
  std::string Describe() const {
    std::string text = "found at line " + std::to_string(line);
    if (afterOtherText) text += ", after other text: `" + lineText + "`";
    return text;
  }
};

/// The answers to the duplicate warning. The words a person reads for them (the window's
/// buttons, patchloom-run's prompt and its --on-duplicate values) stay with each front end.
enum class DupAnswer {
  kProceed,  // insert the block although the file holds it already
  kSkip,     // leave the block out of this file and go on with the run
  kQuit,     // cancel the run
};

/// The duplicate warning: a block already present in a target file, found where `find` says.
/// Every front end answers it (UserInteraction::handlers().On<DuplicateQuestion>).
struct DuplicateQuestion : QuestionWith<DupAnswer> {
  DuplicateQuestion(std::string path, std::string block, DuplicateFind find)
      : path(std::move(path)), block(std::move(block)), find(std::move(find)) {}

  std::string_view What() const override { return "the duplicate warning"; }

  std::string path;   // the target file as the statement names it
  std::string block;  // the block to insert, placeholders replaced
  DuplicateFind find;
};
