#include "variables/EditCommand.h"

#include "interpreter/ScriptError.h"

void ExecEdit(Run&) { RaiseScriptError("Cmd", "Edit is not available yet"); }
