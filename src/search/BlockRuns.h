#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "search/TabPlaces.h"

/// The form in which Remove compares a line with a line of its block: the line's text (without
/// its line end) without any tab and without the spaces at its start and end. It is the
/// duplicate test's normal form (NormalizeLines) with the spaces dropped that that form keeps
/// between tabs at a line's edges, so that a line compares equal however it is indented: Insert
/// puts the anchor's indentation, tabs and all, before each line of its block. The result lies
/// in `line`, or in `scratch` when a tab stands inside the line's text.
std::string_view RemoveLineKey(std::string_view line, std::string& scratch);

/// A run of whole lines of a text that equals a block.
struct BlockRun {
  std::size_t begin = 0;  // its bytes are [begin, end): from the start of its first line
  std::size_t end = 0;    // to the end of its last, that line's line end included
};

/// Every run of whole lines of `text` that equals the lines of `block` one for one, compared in
/// the form of RemoveLineKey. Lines are cut as everywhere: at LF, a CR right before it belonging to the line end; the empty rest after a
/// last line end is no line, and a last line without a line end is a whole line. Runs are
/// found from the top down and never overlap: where two would, the upper one is taken and the
/// search goes on below it, so that a block inserted above a line that equals the block's last
/// line is found once. An empty block has no line and gives no run. RemoveByTheRule
/// (BlockRunRule.h) is the rule written out plainly.
///
/// Linear in the sizes of `text` and `block`, and about one search of the text: where no tab
/// stands inside a line, a line's key stands in it as written, so the block's longest line is
/// searched for as it is and only the lines around each place where it stands alone on its line
/// are read. Where tabs stand inside lines, or the block has only blank lines, or the places
/// found would cost more to check than a pass over the text, each line of the text is read once
/// and looked up once among the block's lines.
std::vector<BlockRun> FindBlockRuns(std::string_view text, std::string_view block);

/// FindBlockRuns of a text whose tab places (FindTabPlaces) are known.
std::vector<BlockRun> FindBlockRuns(std::string_view text, std::string_view block,
                                    TabPlaces tabs);

/// Takes the runs, as FindBlockRuns gave them for `text`, out of it in place: each byte after
/// the first run moves once, and nothing is allocated.
void EraseRuns(std::string& text, const std::vector<BlockRun>& runs);

/// The text without the runs, as FindBlockRuns gave them for it: a new string as long as what
/// is kept, for a text that is still to be kept as it was.
std::string WithoutRuns(std::string_view text, const std::vector<BlockRun>& runs);
