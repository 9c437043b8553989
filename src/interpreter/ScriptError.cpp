/*
 * Composes the standard error texts and throws them through RaiseScriptError, so each leaves as a
 * ScriptError with kScriptErrorCode.
 */
#include "interpreter/ScriptError.h"

void RaiseScriptError(const std::string& source, const std::string& description) {
  throw ScriptError(source, description);
}

void RaiseWrongArgCount(const std::string& cmdName) {
  RaiseScriptError("Cmd", "Wrong Number of Argument in " + cmdName);
}

std::string OrdinalOf(std::int16_t n) {
  switch (n) {
    case 1: return "1st";
    case 2: return "2nd";
    case 3: return "3rd";
    default: return std::to_string(n) + "th";
  }
}

// argIndex counts as Statement::Arg does, from 1 after the command name.
void RaiseInvalidArg(const std::string& cmdName, std::int16_t argIndex,
                     const std::string& detailText) {
  RaiseScriptError("Cmd", "Invalid Argument [ the " + OrdinalOf(argIndex) + " argument in '" +
                              cmdName + "' ] " + detailText);
}

// The source "User" keeps the position out of the error report.
void RaiseCanceledByUser() { RaiseScriptError("User", "Canceled By User"); }
