#pragma once

#include <string_view>

#include "backups/BackupManifest.h"

/// What a kind of change in a backup is, as everything that writes, reads or undoes one asks it:
/// the commit, the manifest, the recovery, restore and undo. A new kind is a row of the table in
/// KindsOfChange.cpp (or one given to AddKindOfChange), and an answer wherever its facts below
/// are not enough.
struct KindOfChange {
  BackupKind kind;
  std::string_view word;  // its word in the manifest's file lines
  bool hasOriginal;       // the file was there before the run, and the backup keeps it
  bool leavesFile;        // the run left a file of new content under the name
  bool keptAsTheFile;     // the backup is first tried as a second name of the original itself
  bool inPlace;           // written over in place, so that the file's other names see it
};

/// The row of a kind.
const KindOfChange& KindOf(BackupKind kind);

/// The row of a manifest's word; null for a word that names no kind.
const KindOfChange* KindOfWord(std::string_view word);

/// Adds a kind before the first commit that may use it (not while a commit runs): its word must be
/// new, its BackupKind a value of its own. A FileChange asks for it by its word.
void AddKindOfChange(const KindOfChange& kind);

/// Whether the commit writes the new content beside the file first (and renames or links it).
inline bool WritesTemporary(const KindOfChange& k) { return k.leavesFile && !k.inPlace; }

/// Whether a restore or an undo takes the change back whole (the file goes again, or comes
/// back), rather than its content.
inline bool TakenBackWhole(const KindOfChange& k) { return !k.hasOriginal || !k.leavesFile; }
