/*
 * Resolves the run's root path, with a placeholder behind "?", and words the failure Service
 * raises when its lookup finds nothing.
 */
#include "interpreter/Run.h"

#include "interpreter/ScriptError.h"

std::string Run::GetRootPath() {
  if (rootPath != "?") return rootPath;
  return placeholders.GetOrAddPlaceholder("%RootPath%");
}

void Run::RaiseMissingService(const char* typeName) {
  RaiseScriptError("Gen", std::string("A service that the command needs is missing: this program "
                                      "provides no ") + typeName);
}
