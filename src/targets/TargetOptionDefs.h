#pragma once

#include "interpreter/CommandTable.h"

/// patchloom-run's options for Insert and Remove, setting TargetFileOptions: --require-anchors
/// (an anchor or a block found nowhere fails the run) and --end-last-line (an Insert at EOF ends
/// a last line without a line end first).
extern const CommandOptionDef kRequireAnchorsOption;
extern const CommandOptionDef kEndLastLineOption;
