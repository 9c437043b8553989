#pragma once

#include "interpreter/CommandTable.h"

/// The commands of the language, Insert, Remove, CopyFile, Edit and AddField, with their
/// executors, the steps that end a run (the copies settled, the target files committed), the
/// parts of the final report, the questions that patchloom-run answers from its options and its
/// options for the commands: the one table the parser checks names against, the execution runs
/// commands from, and the front ends learn the commands' questions and options from.
const CommandTable& StandardCommands();
