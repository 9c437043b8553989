#pragma once

#include <string>
#include <string_view>
#include <utility>

/// The SHA-256 of the bytes as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

/// The SHA-256 of two texts, such as a file before and after a run: what both begin with is
/// hashed once, so that text added near the end costs little more than one hash.
std::pair<std::string, std::string> Sha256HexOfBoth(std::string_view first,
                                                    std::string_view second);
