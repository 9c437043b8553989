#pragma once

#include <cstddef>
#include <string_view>

/// How many bytes the two texts begin with alike, compared a page at a time at memory speed.
std::size_t CommonStart(std::string_view a, std::string_view b);
