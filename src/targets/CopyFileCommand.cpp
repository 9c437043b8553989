/*
 * Makes the bytes of a source file the content of a target file's entry in the run's
 * TargetFileTable, in up to two steps. ExecCopyFile settles at once a target that it creates, one
 * that holds the same bytes and one that the run has worked on before. Over any other existing
 * file it puts the copy into the entry and leaves a PendingCopy, which SettleCopiedFiles compares
 * with the original content, so that step has to follow the run's last statement. Settled copies
 * go to CopyStatistics, while the answer kQuit raises an error instead.
 */
#include "targets/CopyFileCommand.h"

#include <utility>
#include <vector>

#include "interpreter/FileFailures.h"
#include "interpreter/RunFileSystem.h"
#include "interpreter/PathNames.h"
#include "interpreter/Run.h"
#include "interpreter/ScriptError.h"
#include "interpreter/Statement.h"
#include "interpreter/TextFile.h"
#include "interpreter/UserInteraction.h"
#include "targets/CopyStatistics.h"
#include "targets/ExistingFileQuestion.h"
#include "targets/TargetFileTable.h"

namespace {

// A copy over an existing file, compared with that file at the end of the run.
struct PendingCopy {
  // Its result counts only once SettleCopiedFiles has set it; until then it holds the kSame it was
  // made with.
  CopyAction action;
  std::string place;  // "CopyFile at line 3 of cmd.tbt: ", for the note
};

// The copies that SettleCopiedFiles compares: run.Get<PendingCopies>().
struct PendingCopies {
  std::vector<PendingCopy> copies;
};

struct SourceFile {
  std::string path;
  std::string content;
  // Used only when the target is loaded or created. A source with 0444 gives 0644, one with 0755
  // keeps 0755, and a stamp without a mode gives 0644.
  std::uint32_t mode = 0;
};

// The source as %include names its file: beside the command file that holds the statement,
// whatever separator ("/", "\" or ":") that file's path uses.
SourceFile ReadSource(Run& run, const Statement& stmt) {
  SourceFile source;
  const std::string name = run.placeholders.SubstitutePlaceholders(stmt.Arg(1).text);
  source.path =
      JoinCommandPath(FolderOfPath(stmt.file, kIncludeSeparators).value_or("."), name);
  RunFileSystem& fs = run.fs();
  FileStamp stamp;
  // The kind is tested before the read, so that a missing file and one that is not regular each
  // raise their own error.
  const FileKind kind = fs.KindAndStampOf(source.path, stamp);
  if (kind == FileKind::kMissing) {
    RaiseScriptError("Cmd", "File does not exist (" + ShownPath(source.path) + ")");
  }
  if (kind == FileKind::kOther) {
    RaiseNotRegularFile(source.path, FileRefusedBy::kStatement);
  }
  source.content = ReadTextFile(fs, source.path);
  // Its own permissions (a script stays executable), and always the user's to read and
  // change: the copy is a file of the project now.
  source.mode = ((stamp.mode == 0 ? 0644 : stamp.mode) & 0777) | 0600;
  return source;
}

// The question holds views of `current` and `copy`, not copies of them, so callers change or move
// those strings only after the answer is back.
ExistingFileAnswer AskExisting(Run& run, const std::string& target, const std::string& source,
                               std::string_view current, std::string_view copy) {
  ExistingFileQuestion question(run.GetRootPath() + "\\" + target, source);
  question.current = current;
  question.copy = copy;
  return AskUser(run.ui(), question);
}

}  // namespace

void RaiseExistingFile(const std::string& path) {
  RaiseScriptError("Cmd", "File already exists with other content (" + ShownPath(path) + ")");
}

// Does the whole read and drops its result, so that a check raises the same errors for the source
// as a run.
void CheckCopyFileSource(Run& run, const Statement& stmt) { ReadSource(run, stmt); }

void ExecCopyFile(Run& run, const Statement& stmt) {
  SourceFile source = ReadSource(run, stmt);
  const std::string target = run.placeholders.SubstitutePlaceholders(stmt.Arg(2).text);
  TargetFileTable& targets = run.Get<TargetFileTable>();
  CopyStatistics& stats = run.Get<CopyStatistics>();

  // The lookup has to come before the load, which may add the entry: afterwards a target new to
  // the run could not be told from one named earlier.
  TargetIndex index = targets.FindTargetFile(target);
  const bool namedBefore = index >= 0;
  if (!namedBefore) {
    // An entry's `created` may also stem from an earlier statement. Only together with a table
    // that has grown does it show that this call made the entry, with the source's content in it.
    const std::size_t entries = targets.size();
    index = targets.LoadOrCreateTargetFile(run, target, source.content, source.mode);
    if (targets.size() > entries && targets[index].created) {
      stats.copies.push_back(CopyAction{source.path, target, index, CopyAction::Result::kCreated});
      return;
    }
  }

  TargetFileEntry& entry = targets[index];
  CopyAction action{source.path, target, index, CopyAction::Result::kSame};
  if (entry.content == source.content) {
    run.ui().Note(StatementPlace(stmt) + ShownPath(target) + " holds the same bytes as " +
                  ShownPath(source.path, run.rootPath) +
                  " already; it is left as it is");
    stats.copies.push_back(std::move(action));
    return;
  }
  // All three conditions together mean that the entry still holds what was read from disk.
  // Otherwise it may hold work of earlier statements, which is not overwritten without asking.
  if (!namedBefore && entry.modCount == 0 && !entry.created) {
    // A file that an earlier run copied and changed: the run's later statements may well make
    // it again, so it is compared at the end.
    entry.ReplaceContent(std::move(source.content));
    // A later CopyFile to the same target finds it by name and is settled at once, so it adds no
    // second pending copy.
    run.Get<PendingCopies>().copies.push_back(PendingCopy{std::move(action), StatementPlace(stmt)});
    return;
  }
  switch (AskExisting(run, target, source.path, entry.content, source.content)) {
    case ExistingFileAnswer::kReplace:
      entry.ReplaceContent(std::move(source.content));
      action.result = CopyAction::Result::kReplaced;
      break;
    // The entry keeps its content here, changes by earlier statements included; nothing is
    // reverted.
    case ExistingFileAnswer::kSkip:
      action.result = CopyAction::Result::kSkipped;
      break;
    case ExistingFileAnswer::kQuit:
      RaiseExistingFile(run.GetRootPath() + "\\" + target);
  }
  stats.copies.push_back(std::move(action));
}

void SettleCopiedFiles(Run& run) {
  PendingCopies& pending = run.Get<PendingCopies>();
  TargetFileTable& targets = run.Get<TargetFileTable>();
  CopyStatistics& stats = run.Get<CopyStatistics>();
  for (PendingCopy& copy : pending.copies) {
    TargetFileEntry& entry = targets[copy.action.targetIndex];
    const std::string& target = copy.action.target;
    // If the file holds "AB", the source "A", and a later statement adds the "B" again, the
    // content is back at "AB" and nobody is asked.
    if (entry.content == entry.OriginalContent()) {
      entry.RevertToOriginal();
      copy.action.result = CopyAction::Result::kSame;
      run.ui().Note(copy.place + ShownPath(target) + " holds already what this run makes of " +
                    ShownPath(copy.action.source, run.rootPath) + "; it is left as it is");
    } else {
      // The entry holds the copy with the later changes by now, so the original content is what
      // the user sees as current.
      switch (AskExisting(run, target, copy.action.source, entry.OriginalContent(),
                          entry.content)) {
        // The entry needs no change: it has held the copy since ExecCopyFile.
        case ExistingFileAnswer::kReplace:
          copy.action.result = CopyAction::Result::kReplaced;
          break;
        // Reverting also drops what later statements changed in this file, not just the copy.
        case ExistingFileAnswer::kSkip:
          entry.RevertToOriginal();
          copy.action.result = CopyAction::Result::kSkipped;
          run.ui().Note(copy.place + ShownPath(target) + " holds other bytes than this run makes of " +
                        ShownPath(copy.action.source, run.rootPath) + "; it is left as it is");
          break;
        case ExistingFileAnswer::kQuit:
          RaiseExistingFile(run.GetRootPath() + "\\" + target);
      }
    }
    // The move comes last because `target` refers to a string inside copy.action.
    stats.copies.push_back(std::move(copy.action));
  }
  // The actions have been moved from, so a further call must not find them.
  pending.copies.clear();
}
