#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backups/TextHunks.h"

/// The file of a backup folder, beside the manifest, that keeps what the run changed in each
/// file, so that the run can be taken back out of files edited since. Backups made before it
/// existed have none.
inline constexpr const char* kChangesName = "changes";

/// What one run changed in one file.
struct FileHunks {
  std::string relative;  // below the root, "/" between names, as the manifest names it
  std::vector<TextHunk> hunks;
};

/// What a run changed, as its backup keeps it.
struct RunChanges {
  std::vector<FileHunks> files;
  std::vector<std::string> columnDrops;  // the statement that would drop each column it added
};

/// The changes as the text stored in the backup folder: one field per line, every line of a
/// hunk escaped (EscapedField.h) behind its mark, and a last line with the hash of the rest.
std::string FormatRunChanges(const RunChanges& changes);

/// The changes from their stored text; none when the text is not such a record or was cut off.
std::optional<RunChanges> ParseRunChanges(const std::string& text);
