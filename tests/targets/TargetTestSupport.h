#pragma once

#include <string>

#include "targets/TargetFileTable.h"
#include "support/RunHarness.h"

/// A text written as the examples write it: "¶" for CR LF, "↵" for a lone LF, "␍" for a lone CR,
/// "·" for a space, "→" for a tab.
std::string T(const std::string& notation);

/// A target file entry that holds the content as read, unchanged so far.
TargetFileEntry EntryOf(const std::string& content);
