#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "targets/DuplicateQuestion.h"
#include "targets/ExistingFileQuestion.h"

/// A word that answers a question of the run, as an --on-... option, a prompt on the terminal,
/// a note and the JSON report spell it.
template <typename Answer>
struct AnswerWord {
  std::string_view word;
  Answer answer;
};

/// The answers to the duplicate warning.
inline constexpr AnswerWord<DupAnswer> kDupWords[] = {
    {"proceed", DupAnswer::kProceed}, {"skip", DupAnswer::kSkip}, {"quit", DupAnswer::kQuit}};

/// The answers to a CopyFile whose target exists with other content.
inline constexpr AnswerWord<ExistingFileAnswer> kExistingFileWords[] = {
    {"replace", ExistingFileAnswer::kReplace},
    {"skip", ExistingFileAnswer::kSkip},
    {"quit", ExistingFileAnswer::kQuit}};

/// The word of an answer.
template <typename Answer>
std::string_view WordOf(std::span<const AnswerWord<Answer>> words, Answer answer) {
  for (const AnswerWord<Answer>& w : words) {
    if (w.answer == answer) return w.word;
  }
  return "";
}

/// The answer typed at a prompt: its word or the word's first letter, in any case; none for
/// anything else.
template <typename Answer>
std::optional<Answer> TypedAnswer(std::span<const AnswerWord<Answer>> words, std::string line) {
  for (char& c : line) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const AnswerWord<Answer>& w : words) {
    if (line == w.word || line == w.word.substr(0, 1)) return w.answer;
  }
  return std::nullopt;
}
