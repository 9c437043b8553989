// The record of a run's changes and the undo: the changes made of two texts, taken back out of
// the new one, give the old one byte for byte; their stored text reads back as it was written;
// and a stored text of any bytes (a backup folder edited by hand) is refused or read, and its
// hunks taken back out of any text, without a fault.
#include <cstdint>
#include <string>

#include "backups/RunChanges.h"
#include "backups/TextHunks.h"
#include "support/FuzzCheck.h"
#include "support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = SplitFuzzInput(data, size, 3);
  const std::string& oldText = parts[0];
  const std::string& newText = parts[1];

  const std::vector<TextHunk> hunks = MakeHunks(oldText, newText);
  const TakeBack back = TakeBackHunks(newText, hunks);
  FUZZ_CHECK(!back.conflictLine, "the run's own text holds every hunk");
  FUZZ_CHECK(back.text == oldText, "taking the hunks back gives the old text");

  RunChanges changes;
  changes.files.push_back(FileHunks{parts[2].empty() ? "f" : parts[2], hunks});
  changes.columnDrops.push_back(parts[2]);
  const std::optional<RunChanges> read = ParseRunChanges(FormatRunChanges(changes));
  FUZZ_CHECK(read && read->files.size() == 1 && read->files[0].hunks == hunks &&
                 read->files[0].relative == changes.files[0].relative &&
                 read->columnDrops == changes.columnDrops,
             "the stored changes read back as written");

  if (const std::optional<RunChanges> stored = ParseRunChanges(parts[2])) {
    for (const FileHunks& file : stored->files) {
      const TakeBack any = TakeBackHunks(oldText, file.hunks);
      FUZZ_CHECK(any.conflictLine || !file.hunks.empty() || any.text == oldText,
                 "no hunks change nothing");
    }
  }
  return 0;
}
