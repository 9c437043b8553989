#pragma once

#include <string>

// The manifests and the store's index keep one field per line or per tab-parted column, and
// names may hold any byte but "/" and NUL. Both files write their fields the same way.

/// `text` with the backslash written as "\\" and every control byte (below 0x20, and 0x7F) as
/// "\xNN", so that the field holds no line break and no tab.
std::string EscapeField(const std::string& text);

/// Reads a field written by EscapeField (a backslash also as "\x5c") into `out`; false when
/// a backslash starts no escape of that form.
bool UnescapeField(const std::string& text, std::string& out);
