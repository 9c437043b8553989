#pragma once

#include "interpreter/CommandTable.h"

/// The commands of the language, Insert, Edit and AddField, with their executors: the one
/// table the parser checks names against and the execution runs commands from.
const CommandTable& StandardCommands();
