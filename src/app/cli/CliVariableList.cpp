#include "app/cli/CliInteraction.h"

bool CliInteraction::EditVar(const std::string&, VariableList&) { return !options_.cancelEdit; }
