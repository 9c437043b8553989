#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "interpreter/Question.h"

class VariableList;

/// The variable list of an Edit statement: shows the rows of `list` under `title` and lets the
/// user change them through `list`'s operations. The answer is true for OK, false for a
/// confirmed cancel.
struct VariableListQuestion : QuestionWith<bool> {
  VariableListQuestion(std::string title, VariableList& list)
      : title(std::move(title)), list(list) {}

  std::string_view What() const override { return "the variable list"; }

  std::string title;
  VariableList& list;
};
