#pragma once

#include <string>
#include <vector>

#include "backups/BackupStore.h"

/// What a later backup did to the run of an earlier one, told by the procedure name that an
/// undo ("Undo of NAME") or a restore ("Restore of NAME") gives the backup it makes.
enum class TakeBackKind { kUndo, kRestore };

/// The newest finished backup in `backups` (as ListBackups gives them, newest first) that took
/// the run of backup `name` back in this way, and that no later undo or restore took back in
/// turn; "" when there is none. A second undo or restore then has nothing to do.
std::string LaterTakeBack(const std::vector<BackupSummary>& backups, const std::string& name,
                          TakeBackKind kind);
