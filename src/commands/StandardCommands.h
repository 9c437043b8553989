#pragma once

#include "interpreter/CommandTable.h"

/// The commands of the language, Insert, Edit and AddField, with their executors, the commit of
/// the target files that ends a run, and the parts of the final report: the one table the
/// parser checks names against and the execution runs commands from.
const CommandTable& StandardCommands();
