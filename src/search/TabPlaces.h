#pragma once

#include <cstdint>
#include <string_view>

/// Where the tabs of a text stand, from the duplicate test's point of view: only in the blanks
/// at the start and end of lines, such a text's normal form keeps each line's other characters
/// as they are.
enum class TabPlaces : std::uint8_t {
  kNone,         // the text holds no tab
  kLineEdges,    // every tab has only spaces and tabs before it or after it on its line
  kInsideLines,  // some line holds a tab between two other characters
};

/// Whether the text holds a tab anywhere.
bool HasTab(std::string_view text);

/// Where the tabs of the text stand (TabPlaces), found in one pass that reads only the lines
/// that hold a tab. Lines are cut at LF; a CR right before an LF belongs to the line end, any
/// other CR is a character of the line.
TabPlaces FindTabPlaces(std::string_view text);
