#pragma once

#include <cstdio>
#include <string>

#include "app/cli/CliOptions.h"

class BackupStore;
class FolderOps;
class SettingsStore;
class JournalledCommit;
struct UndoOutcome;

/// Carries out --undo NAME through `commit`: prints what was taken back (or the conflicts, or
/// the failure) as text, or with --report=json as one JSON object on `out`; returns the exit
/// status: 0 when the files were changed or a later undo had taken the changes back already, 1
/// otherwise.
int RunUndo(const CliOptions& options, FolderOps& fs, const BackupStore& store,
            SettingsStore& settings, JournalledCommit& commit, std::FILE* out, std::FILE* err);

/// The JSON report of --undo (docs/json-report.md): the outcome, or the failure's source and
/// description when `failureSource` or `failure` is not empty; `takenBackBy` names the undo
/// that took the changes back already, when that is why nothing was done.
std::string JsonUndoReport(const std::string& name, const UndoOutcome& outcome,
                           const std::string& failureSource, const std::string& failure,
                           int exitStatus, const std::string& takenBackBy = "");
