#include "variables/EditCommand.h"

#include "interpreter/Run.h"
#include "interpreter/ScriptError.h"
#include "interpreter/UserInteraction.h"
#include "variables/VariableList.h"

void ExecEdit(Run& run) {
  const StatementBuffer& stmt = run.stmt;
  const std::string& cmdName = stmt[0].text;
  if (stmt.count != 3) RaiseWrongArgCount(cmdName);
  if (stmt[1].kind != tkString) RaiseInvalidArg(cmdName, 1, "String Expected");
  if (stmt[2].kind != tkString) RaiseInvalidArg(cmdName, 2, "String Expected");

  // Neither text is substituted: the title and the names are shown as written.
  const std::string& title = stmt[1].text;
  VariableList list(run.placeholders, run.settings());
  list.Fill(stmt[2].text);
  if (!run.ui().EditVar(title, list)) RaiseCanceledByUser();
  list.ApplyOk();
}
