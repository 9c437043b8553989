#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class Run;

/// One target file held in memory during a run.
struct TargetFileEntry {
  std::int32_t modCount = 0;  // insertions performed; the commit writes entries above 0
  std::string name;           // relative to the root path, as the Insert statement gave it
  std::string content;        // the whole text with every change of the run applied
};

/// The target files of a run, in the order in which they were first named.
class TargetFileTable {
 public:
  /// Removes every entry.
  void ResetTargetFiles();

  /// The index of the entry named `fileName`, or -1.
  std::int16_t FindTargetFile(const std::string& fileName) const;

  /// Reads root path + "\" + fileName into a new entry and returns its index. Raises "Cmd":
  /// "File does not exist (%s)" with the full path.
  std::int16_t LoadTargetFile(Run& run, const std::string& fileName);

  /// Writes back every changed entry.
  void CommitTargetFiles(Run& run);

  TargetFileEntry& operator[](std::int16_t index) { return entries_[index]; }
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<TargetFileEntry> entries_;
  std::unordered_map<std::string, std::int16_t> indexByName_;
};
