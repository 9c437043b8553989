#pragma once

#include <future>
#include <string>
#include <string_view>
#include <vector>

/// Starts hashing every text (SHA-256, hexadecimal) on as many threads as the program may use,
/// so that the commit's I/O goes on meanwhile. The texts must stay alive until the result is
/// taken.
std::future<std::vector<std::string>> StartHashing(std::vector<std::string_view> texts);
