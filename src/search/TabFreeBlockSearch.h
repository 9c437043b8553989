#pragma once

#include <optional>
#include <string_view>

#include "search/TabPlaces.h"

/// Whether `normalBlock`, a block in normal form (NormalizeLines) that holds a character other
/// than LF, occurs in the normal form of `content`, found without making that normal form.
/// `tabs` says where the content's tabs stand, and must not be kInsideLines: then each line's
/// normal form holds the characters from its first to its last that is neither space nor tab as
/// they stand in the text, with at most some spaces before and after them (those between tabs
/// at its edges), so a block line that starts and ends with another character stands in the
/// text as written. Such a block line is searched for, the longest (of any block line where the
/// content holds no tab at all), and each place it is found is checked against the lines around
/// it. nullopt when no block line can be searched so, or when the content makes those checks
/// cost more than a pass over it (a file of nearly equal lines): the caller then searches the
/// normal form after all.
std::optional<bool> FindNormalBlockInText(std::string_view content, std::string_view normalBlock,
                                          TabPlaces tabs);

/// FindNormalBlockInText of a content that holds no tab.
std::optional<bool> FindNormalBlockInTabFreeText(std::string_view content,
                                                 std::string_view normalBlock);
