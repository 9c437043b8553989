#pragma once

// What Remove takes out of a text, written out plainly for its fast search (BlockRuns.h) to be
// tested against. Slow on purpose: read this first, the fast code only must agree.

#include <string>
#include <vector>

/// The runs taken out, and what stays.
struct BlockRunsByTheRule {
  std::vector<std::size_t> firstLines;  // of each run taken out, from 1
  std::string rest;                     // the text without them
};

/// The text cut at LF into lines (a CR before it belongs to the line end; the empty rest after
/// the last line end is no line), each line compared with every tab and then the spaces at its
/// edges dropped; at each line from the top, the block's lines compared one by one with the
/// lines from there, a run taken out with its line ends where all fit, and the search going on
/// after it.
BlockRunsByTheRule RemoveByTheRule(const std::string& text, const std::string& block);
