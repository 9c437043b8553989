#include "interpreter/Run.h"

std::string Run::GetRootPath() {
  if (rootPath != "?") return rootPath;
  return placeholders.GetOrAddPlaceholder("%RootPath%");
}
