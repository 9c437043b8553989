#include "targets/InsertCommand.h"

#include "interpreter/ScriptError.h"

void ExecInsert(Run&) { RaiseScriptError("Cmd", "Insert is not available yet"); }
