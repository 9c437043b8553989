#pragma once

#include <optional>
#include <string_view>

/// Whether `normalBlock`, a block in normal form (NormalizeLines) that holds a character other
/// than LF, occurs in the normal form of `content`, found without making that normal form. The
/// content must hold no tab: then each of its lines in normal form is the line itself without
/// its line end and the spaces at its edges, so each block line stands in the text as written.
/// The longest block line is searched for, and each place it is found is checked against the
/// lines around it. nullopt when the content makes those checks cost more than a pass over it
/// (a file of nearly equal lines): the caller then searches the normal form after all.
std::optional<bool> FindNormalBlockInTabFreeText(std::string_view content,
                                                 std::string_view normalBlock);
