#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "interpreter/Question.h"

/// A piece of a text that a front end prints on a terminal, with how its bytes are to be shown.
struct ShownPart {
  enum class Kind {
    kAsIs,     // the front end's own bytes, printed as they are
    kReport,   // a report's text: CR LF as a line break, other control bytes escaped
    kOneLine,  // a value shown on one line: every control byte escaped
    kLines,    // a block of lines from a file: a lone LF ends a line too
  };
  Kind kind;
  std::string text;
};

/// A kind of remark that a check lists for a question it would meet, besides errors and notes
/// (a block already present, say): its word in the JSON report, and how the text report counts
/// it ("1 block already present", "2 blocks already present").
struct CheckRemarkKind {
  std::string_view word;
  std::string_view one;
  std::string_view many;
};

/// An option of the window-less front end that answers a question before it is asked, written
/// --NAME=WORD with one of the question's words, or "ask" to leave it to the terminal.
struct AnswerOptionDef {
  std::string_view name;  // without the dashes: "on-existing-file"
  std::string_view help;  // its text in --help
};

/// A command's question with a few answers, as a front end without windows answers it: from its
/// answer option, by a word typed on a terminal, or as a check does. The command's folder
/// declares one (AnswersOf<Q> fills in the parts that depend only on the type) and lists it in
/// the command table; the front ends find it there and name no command.
struct AnsweredQuestion {
  const std::type_info& (*type)();  // the question's type, as UserInteraction::handlers() keys it
  // The answers in the order of the question's answer enum, as the options, the prompt, the
  // notes and the JSON report spell them; a prompt also takes a word's first letter.
  std::span<const std::string_view> words;
  // What each answer does, as the note of an answer given by an option says it.
  std::span<const std::string_view> done;
  std::span<const AnswerOptionDef> options;  // the options that answer it
  std::string_view choices;                  // the prompt: "[r]eplace it, [s]kip it or [q]uit? "
  std::size_t unanswered;  // the answer when the terminal's input ends
  std::size_t checked;     // the answer of a check: the one that lets it see the most
  const CheckRemarkKind* remark;  // what a check lists it as; null for a note

  // Of one question asked: the option that answers it, what was found (as the note of an
  // option's answer and as a check says it), what the terminal shows before the prompt, and the
  // answer given.
  std::size_t (*optionOf)(const Question& question);
  std::string (*found)(const Question& question);
  std::string (*foundInCheck)(const Question& question);
  std::vector<ShownPart> (*shown)(const Question& question);
  void (*answer)(Question& question, std::size_t word);
};

/// The parts of an AnsweredQuestion that depend only on the question's type Q, whose
/// Q::AnswerType is an enum of as many values as there are words, in their order.
template <typename Q>
struct AnswersOf {
  static const std::type_info& Type() { return typeid(Q); }
  static void Answer(Question& question, std::size_t word) {
    static_cast<Q&>(question).answer = static_cast<typename Q::AnswerType>(word);
  }
  static std::size_t OnlyOption(const Question&) { return 0; }
};

/// The word of an answer among the declared words, "" for none.
template <typename Answer>
std::string_view AnswerWordOf(std::span<const std::string_view> words, Answer answer) {
  const auto index = static_cast<std::size_t>(answer);
  return index < words.size() ? words[index] : std::string_view();
}
