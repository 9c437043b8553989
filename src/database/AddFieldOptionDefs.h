#pragma once

#include "interpreter/CommandTable.h"

/// patchloom-run's --existing-column=fail|skip, setting AddFieldOptions::existingColumn.
extern const CommandOptionDef kExistingColumnOption;
