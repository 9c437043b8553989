/*
 * Tells whether a run has already been undone or restored, by scanning the newest-first list for a
 * finished backup with the matching procedure name.
 */
#include "backups/LaterTakeBack.h"

#include "backups/Undo.h"

namespace {

constexpr const char* kRestoreOf = "Restore of ";

bool Finished(const BackupSummary& b) { return b.state == BackupState::kDone; }

// Whether a finished backup newer than `index` undid or restored the one at `index`.
bool TakenBackInTurn(const std::vector<BackupSummary>& backups, std::size_t index) {
  const std::string& name = backups[index].name;
  for (std::size_t i = 0; i < index; ++i) {
    const std::string& proc = backups[i].manifest.procName;
    if (Finished(backups[i]) && (proc == kUndoOf + name || proc == kRestoreOf + name)) return true;
  }
  return false;
}

}  // namespace

std::string LaterTakeBack(const std::vector<BackupSummary>& backups, const std::string& name,
                          TakeBackKind kind) {
  const std::string proc = (kind == TakeBackKind::kUndo ? kUndoOf : kRestoreOf) + name;
  for (std::size_t i = 0; i < backups.size(); ++i) {
    const BackupSummary& b = backups[i];
    if (b.name == name) break;  // only backups made after it
    if (!Finished(b) || b.manifest.procName != proc) continue;
    // Only the newest match counts. With C "Undo of B", B "Undo of A" and A, asking for A's undo
    // finds B at index 1; C at index 0 took B back, so the result is empty.
    return TakenBackInTurn(backups, i) ? std::string() : b.name;
  }
  return "";
}
