#pragma once

#include <cstddef>
#include <string>

/// Reserves room for `size` bytes in `text`, as std::string::reserve does. The pages of a large
/// room are taken from the system in one call, before they are written: page by page, a first
/// touch of each costs a third more than the writing of a file's text itself. They are large
/// pages where the system gives them on request.
void ReserveTextRoom(std::string& text, std::size_t size);
