#pragma once

#include <string_view>

#include "targets/TargetFileTable.h"

/// Whether the text holds a tab anywhere.
bool HasTab(std::string_view text);

/// Where the tabs of the text stand (TabPlaces), found in one pass that reads only the lines
/// that hold a tab. Lines are cut at LF; a CR right before an LF belongs to the line end, any
/// other CR is a character of the line.
TabPlaces FindTabPlaces(std::string_view text);

/// The tab places of the entry's content, kept with it until its next change.
TabPlaces TabPlacesOf(TargetFileEntry& entry);
