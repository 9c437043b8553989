#include "database/AddFieldCommand.h"

#include "interpreter/ScriptError.h"

void ExecAddField(Run&) { RaiseScriptError("Cmd", "AddField is not available yet"); }
