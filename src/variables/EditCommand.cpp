#include "variables/EditCommand.h"

#include "interpreter/Run.h"
#include "interpreter/ScriptError.h"
#include "interpreter/Statement.h"
#include "interpreter/UserInteraction.h"
#include "variables/VariableList.h"
#include "variables/VariableListQuestion.h"

void ExecEdit(Run& run, const Statement& stmt) {
  // Neither text is substituted: the title and the names are shown as written.
  const std::string& title = stmt.Arg(1).text;
  VariableList list(run.placeholders, run.settings());
  list.Fill(stmt.Arg(2).text);
  VariableListQuestion question(title, list);
  if (!AskUser(run.ui(), question)) RaiseCanceledByUser();
  list.ApplyOk();
}
