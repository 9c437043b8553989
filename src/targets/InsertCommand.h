#pragma once

#include <string>
#include <string_view>

#include "search/NormalForm.h"

class Run;
struct Statement;
struct TargetFileEntry;

/// Executes an Insert statement: Insert(Above, anchor, file, end text) with its captured block,
/// its arguments checked against its row. Loads the file into the target file table, asks the duplicate
/// warning when the block is already there, and puts the block above every anchor or, for the
/// identifier EOF, at the end. Raises "Cmd": "Invalid Position Specifier (%s)", the target file
/// table's errors; "User": "Canceled By User".
void ExecInsert(Run& run, const Statement& stmt);

/// The test of ExecInsert that needs no target file: the position specifier. Raises as
/// ExecInsert does.
void CheckInsertArgs(Run& run, const Statement& stmt);

/// Whether the block is already in the content, compared line by line in normal form
/// (NormalizeLines), so that CR LF and LF lines are equal. An empty normal form of the block is
/// found in any non-empty one.
bool IsDuplicate(std::string_view content, std::string_view block);

/// IsDuplicate of the entry's content. What it learns of the content is kept with the entry for
/// the next statements: where its tabs stand (carried over the insertions that add only whole
/// lines) and, only where a tab stands inside a line, its normal form, made once for each
/// version of the entry (its modification count).
bool IsDuplicate(TargetFileEntry& entry, std::string_view block);

/// The block with `indent` in front of each line that holds anything but spaces and tabs, and
/// `lineEnd` in place of each line end; with an empty `lineEnd` the lines keep their own.
std::string IndentBlock(std::string_view block, std::string_view indent,
                        std::string_view lineEnd = {});

/// What InsertAbove found of its anchor.
struct AnchorFinds {
  std::size_t occurrences = 0;
  // The first occurrence that has other text than blanks before it on its line: that line, from
  // 1, and the text, which went before each line of the block; 0 and "" when there is none.
  std::size_t lineAfterText = 0;
  std::string textBefore;
};

/// Puts the block, indented like the text before the anchor on its line, at the start of the
/// line of every occurrence of the anchor (left to right, not overlapping). Each block line gets
/// the line end of the line that holds the occurrence, or, on a last line without one, of the
/// last line before it; in a content without any line end the block keeps its own. Raises the
/// modification count once when there is any occurrence; otherwise changes nothing.
AnchorFinds InsertAbove(TargetFileEntry& entry, std::string_view block, std::string_view anchor);

/// Appends the block to the content, its lines ended like the content's last line end (their
/// own when the content has none), and raises the modification count, also for an empty block.
void AppendAtEnd(TargetFileEntry& entry, std::string_view block);
