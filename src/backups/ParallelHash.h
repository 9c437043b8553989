#pragma once

#include <future>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The texts of one file before and after a run.
using TextPair = std::pair<std::string_view, std::string_view>;

/// Starts hashing both texts of every pair (SHA-256, hexadecimal) on as many threads as the
/// program may use, so that the commit's I/O goes on meanwhile. The result holds the two hashes
/// of each pair in turn. The texts must stay alive until it is taken.
std::future<std::vector<std::string>> StartHashing(std::vector<TextPair> pairs);
