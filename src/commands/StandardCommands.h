#pragma once

#include "interpreter/CommandTable.h"

/// The commands of the language, Insert, Remove, CopyFile, Edit and AddField, with their
/// executors, the steps that end a run (the copies settled, the target files committed), the
/// parts of the final report and the questions that patchloom-run answers from its options: the
/// one table the parser checks names against, the execution runs commands from, and the front
/// ends learn the commands' questions from.
const CommandTable& StandardCommands();
