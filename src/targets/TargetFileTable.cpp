#include "targets/TargetFileTable.h"

#include "interpreter/FileSystem.h"
#include "interpreter/Run.h"
#include "interpreter/ScriptError.h"
#include "interpreter/TextFile.h"

void TargetFileTable::ResetTargetFiles() {
  entries_.clear();
  indexByName_.clear();
}

std::int16_t TargetFileTable::FindTargetFile(const std::string& fileName) const {
  const auto it = indexByName_.find(fileName);
  return it == indexByName_.end() ? std::int16_t{-1} : it->second;
}

std::int16_t TargetFileTable::LoadTargetFile(Run& run, const std::string& fileName) {
  const std::string path = run.GetRootPath() + "\\" + fileName;
  if (!run.fs().FileExists(path)) RaiseScriptError("Cmd", "File does not exist (" + path + ")");
  const auto index = static_cast<std::int16_t>(entries_.size());
  entries_.push_back(TargetFileEntry{0, fileName, ReadTextFile(run.fs(), path)});
  indexByName_.emplace(fileName, index);
  return index;
}

void TargetFileTable::CommitTargetFiles(Run& run) {
  if (!run.options.writeTargetFiles) return;
  for (const TargetFileEntry& entry : entries_) {
    if (entry.modCount <= 0) continue;
    WriteTextFile(run.fs(), run.GetRootPath() + "\\" + entry.name, entry.content);
  }
}
