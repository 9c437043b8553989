#pragma once

#include <string_view>
#include <vector>

#include "search/BlockRuns.h"

class Run;
struct Statement;
struct TargetFileEntry;

/// Executes a Remove statement: Remove(file, end text) with its captured block, the inverse of
/// Insert Above. Loads the file into the target file table and takes out of it every run of
/// whole lines that equals the block (FindBlockRuns). A file that holds the block nowhere
/// changes nothing and is noted; with requireAnchors (and in a check) that raises "Cmd": "The
/// block to remove occurs nowhere in NAME". An empty block has nothing to look for: it is
/// noted and changes nothing. Raises the target file table's errors.
void ExecRemove(Run& run, const Statement& stmt);

/// What a check without a project runs of ExecRemove: nothing beyond the arguments, which its
/// row checks; everything else of the statement needs the target file.
void CheckRemoveArgs(Run& run, const Statement& stmt);

/// Takes the block's runs out of the entry's content, raising its modification count once
/// when there is any, and returns them, placed in the content as it was. The tab places of the
/// content are found once and carried over the removal where no tab was taken out.
std::vector<BlockRun> RemoveBlock(TargetFileEntry& entry, std::string_view block);
