/*
 * Alternates parsing and execution until the End statement. Each statement is parsed only after
 * the one before it has run, because an include works on the same source stack that the parser
 * reads from. Both functions work on the state held in Run.
 */
#include "interpreter/StatementExecution.h"

#include "interpreter/CommandTable.h"
#include "interpreter/Run.h"
#include "interpreter/ScriptError.h"
#include "interpreter/StatementParser.h"
#include "interpreter/UserInteraction.h"

void RunProc(Run& run) {
  Statement stmt = ParseStatement(run);
  if (stmt.form != StatementForm::kProc) {
    RaiseScriptError("File", "'Proc' statement Expected");
  }
  for (;;) {
    ExecStatement(run, stmt);
    run.progress.statements += 1;
    run.ui().Progress(run.progress);
    stmt = ParseStatement(run);
    if (stmt.form == StatementForm::kEnd) break;
  }
  // Runs outside the loop, so End is neither counted nor reported as progress.
  ExecStatement(run, stmt);
}

void ExecStatement(Run& run, const Statement& stmt) {
  switch (stmt.form) {
    case StatementForm::kNone:
      // Skips the limit check below, since an empty line adds no placeholder.
      return;
    case StatementForm::kProc:
      run.procName = stmt[1].text;
      break;
    case StatementForm::kEnd:
      break;  // the caller ends the procedure
    case StatementForm::kAssignment:
      run.placeholders.SetPlaceholder(stmt[1].text, stmt[2].text);
      break;
    case StatementForm::kInclude:
      run.srcStack.ExecInclude(run.fs(), stmt[2].text);
      break;
    case StatementForm::kCommand:
      CheckArguments(stmt);
      stmt.command->exec(run, stmt);
      break;
  }

  const std::size_t limit = run.maxPlaceholders;
  // A limit of 0 turns the check off; with a limit of 3 and 5 entries, entries()[3], the fourth,
  // is named.
  if (limit != 0 && run.placeholders.size() > limit) {
    // Entries keep the order of their first use, so the first one past the limit is the one
    // that did not fit, however many one statement added.
    run.ui().IndexOverflow(IndexOverflowCause{
        IndexOverflowCause::kPlaceholders,
        "the placeholder " + run.placeholders.entries()[limit].first +
            " did not fit: one run holds at most " + std::to_string(limit) +
            " placeholders, %SelfPath% included"});
    throw IndexOverflowStop{};
  }
}
