#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// The answer typed at a prompt, as its index among the question's words: the word or its first
/// letter, in any case; none for anything else.
inline std::optional<std::size_t> TypedAnswer(std::span<const std::string_view> words,
                                              std::string line) {
  for (char& c : line) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (line == words[i] || line == words[i].substr(0, 1)) return i;
  }
  return std::nullopt;
}

/// The words after "ask" as a refusal lists them: ", proceed, skip or quit".
inline std::string WordsAfterAsk(std::span<const std::string_view> words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    text += (i + 1 == words.size() ? " or " : ", ") + std::string(words[i]);
  }
  return text;
}

/// The refusal of an answer option given another word: "patchloom-run: --on-duplicate takes
/// ask, proceed, skip or quit".
inline std::string AnswerOptionRefusal(std::string_view option,
                                       std::span<const std::string_view> words) {
  return "patchloom-run: --" + std::string(option) + " takes ask" + WordsAfterAsk(words);
}
