#pragma once

#include "backups/RestoreConflictQuestion.h"

class QWidget;

/// The window's question for a restore whose files changed since the backup's run: the box of
/// the question's text, titled "Restore", with Yes, No (the default, which loses nothing) and
/// "Show Changes", which shows in a coloured diff what the restore would do to each file and
/// comes back to the question. True for Yes.
bool AskRestoreConflict(QWidget* parent, const RestoreConflictQuestion& question);
