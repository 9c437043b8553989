#pragma once

class Run;
struct Statement;

/// Executes CopyFile("source", "target"), its arguments checked against its row: reads the file
/// `source`, named as %include names its file (beside the command file that holds the
/// statement), and makes it the text of the target file `target` (under the root path, as
/// Insert names its file), placeholders replaced in both. A target that does not exist becomes
/// an entry of the target file table that the commit creates, with the folders on its way;
/// later statements of the run change it as any other. A target that holds the same bytes is
/// noted and left alone. One that holds other bytes is compared once the run's statements are
/// done (SettleCopiedFiles), so that a run whose later statements make the same file again
/// changes nothing; one named by an earlier statement of the run is asked about at once
/// (ExistingFileQuestion). Raises "Cmd": "File does not exist (%s)", "File is not a regular
/// file (%s)" or "File is larger than 1 GiB (%s)" for the source, the target file table's
/// errors for the target, and "File already exists with other content (%s)" when so answered.
void ExecCopyFile(Run& run, const Statement& stmt);

/// What a check without a root path runs: the source must be a regular file within the limit.
/// Raises as ExecCopyFile does for its source.
void CheckCopyFileSource(Run& run, const Statement& stmt);

/// The step after the procedure's last statement, before the commit: each copy over a file that
/// held other bytes is compared with that file as the run leaves it. The same bytes leave the
/// file alone (noted); other bytes ask the ExistingFileQuestion, whose kSkip leaves the file as
/// it was read and kQuit fails the run.
void SettleCopiedFiles(Run& run);
