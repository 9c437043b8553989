#include "backups/KindsOfChange.h"

#include <deque>

namespace {

constexpr KindOfChange kStandardKinds[] = {
    // kind, word, hasOriginal, leavesFile, keptAsTheFile, inPlace
    // Replaced by a rename; the backup is the original itself, a second name of it.
    {BackupKind::kLink, "link", true, true, true, false},
    // Replaced by a rename; the backup is a copy (the store is on another file system, or the
    // file had other names that keep the old content).
    {BackupKind::kCopy, "copy", true, true, false, false},
    // Written over in place (the file had other names that see the change); the backup a copy.
    {BackupKind::kInPlace, "in-place", true, true, false, true},
    // Created by the run: nothing to keep.
    {BackupKind::kCreated, "created", false, true, false, false},
    // Removed by the run; the backup is the file itself, or a copy.
    {BackupKind::kRemoved, "removed", true, false, true, false},
};

// The standard kinds and those added since; a deque keeps every row where it is.
std::deque<KindOfChange>& Kinds() {
  static std::deque<KindOfChange> kinds(std::begin(kStandardKinds), std::end(kStandardKinds));
  return kinds;
}

}  // namespace

const KindOfChange& KindOf(BackupKind kind) {
  for (const KindOfChange& k : Kinds()) {
    if (k.kind == kind) return k;
  }
  return Kinds().front();
}

const KindOfChange* KindOfWord(std::string_view word) {
  for (const KindOfChange& k : Kinds()) {
    if (k.word == word) return &k;
  }
  return nullptr;
}

void AddKindOfChange(const KindOfChange& kind) { Kinds().push_back(kind); }
