#pragma once

#include "interpreter/AnsweredQuestion.h"

/// How the window-less front end answers a CopyFile whose target exists with other content:
/// --on-existing-file, "replace", "skip" or "quit".
extern const AnsweredQuestion kExistingFileAnswers;
