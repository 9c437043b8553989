#pragma once

#include <string_view>

#include "interpreter/AnsweredQuestion.h"
#include "targets/DuplicateQuestion.h"

/// How the window-less front end answers the duplicate warning: --on-duplicate for a find as
/// whole lines, --on-partial-duplicate for one after other text, "proceed", "skip" or "quit".
extern const AnsweredQuestion kDuplicateAnswers;

/// The word of an answer to the duplicate warning, as --on-duplicate takes it and the JSON
/// report gives it.
std::string_view DuplicateAnswerWord(DupAnswer answer);
