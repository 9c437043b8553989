/*
 * Supplies the defaults an implementation may override: a real path lookup that answers nullopt
 * for a PlatformError, and no reader.
 */
#include "interpreter/RunFileSystem.h"

#include "interpreter/ScriptError.h"

std::optional<std::string> RunFileSystem::TryRealPath(const std::string& path) {
  if (KindOf(path) == FileKind::kMissing) return std::nullopt;
  try {
    return RealPath(path);
  } catch (const PlatformError&) {
    return std::nullopt;
  }
}

std::unique_ptr<BeneathReader> RunFileSystem::ReaderBeneath(const std::string&) { return nullptr; }
