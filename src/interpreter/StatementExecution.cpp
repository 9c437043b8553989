#include "interpreter/StatementExecution.h"

#include "database/AddFieldCommand.h"
#include "interpreter/Run.h"
#include "interpreter/ScriptError.h"
#include "interpreter/StatementParser.h"
#include "interpreter/UserInteraction.h"
#include "targets/InsertCommand.h"
#include "variables/EditCommand.h"

namespace {

bool IsEndStatement(const StatementBuffer& stmt) {
  return stmt.count > 0 && stmt[0].kind == tkEnd;
}

}  // namespace

void RunProc(Run& run) {
  ParseStatement(run);
  if (run.stmt.count == 0 || run.stmt[0].kind != tkProc) {
    RaiseScriptError("File", "'Proc' statement Expected");
  }
  for (;;) {
    ExecStatement(run);
    ParseStatement(run);
    if (IsEndStatement(run.stmt)) break;
  }
  ExecStatement(run);
}

void ExecStatement(Run& run) {
  const StatementBuffer& stmt = run.stmt;
  if (stmt.count == 0) return;

  const std::string& name = stmt[0].text;
  if (name == "Proc") {
    run.procName = stmt[1].text;
  } else if (name == "End") {
    // nothing to do: the caller ends the procedure
  } else if (name == "Assign") {
    run.placeholders.SetPlaceholder(stmt[1].text, stmt[2].text);
  } else if (name == "%") {
    run.srcStack.ExecInclude(run.fs(), stmt[2].text);
  } else if (name == "Insert") {
    ExecInsert(run);
  } else if (name == "Edit") {
    ExecEdit(run);
  } else if (name == "AddField") {
    ExecAddField(run);
  }

  if (run.placeholders.size() > kMaxPlaceholders) {
    // Entries keep the order of their first use, so the first one past the limit is the one
    // that did not fit, however many one statement added.
    run.ui().IndexOverflow(IndexOverflowCause{
        IndexOverflowCause::kPlaceholders,
        "the placeholder " + run.placeholders.entries()[kMaxPlaceholders].first +
            " did not fit: one run holds at most " + std::to_string(kMaxPlaceholders) +
            " placeholders, %SelfPath% included"});
    throw IndexOverflowStop{};
  }
}
