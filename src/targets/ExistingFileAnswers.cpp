/*
 * Describes to the window-less front end how the question about an existing target is worded,
 * which answers it takes and which apply when nobody can be asked or a check runs.
 */
#include "targets/ExistingFileAnswers.h"

#include <string>
#include <vector>

#include "interpreter/PathNames.h"
#include "targets/ExistingFileQuestion.h"

namespace {

// The order is that of ExistingFileAnswer, and kDone follows it too: kQuit has the value 2, which
// picks "quit" and "quitting". A new answer needs its place in the enum and in both arrays.
constexpr std::string_view kWords[] = {"replace", "skip", "quit"};
constexpr std::string_view kDone[] = {"replacing it", "leaving it as it is", "quitting"};

constexpr AnswerOptionDef kOptions[] = {
    {"on-existing-file",
     "Answer to a CopyFile whose target exists with other content than the run makes of the "
     "copy: ask, replace, skip or quit (default: ask on a terminal, quit otherwise)."},
};

// The cast is unchecked: it holds because the table below is tied to the type of
// ExistingFileQuestion.
const ExistingFileQuestion& Asked(const Question& question) {
  return static_cast<const ExistingFileQuestion&>(question);
}

std::string Found(const Question& question) {
  const ExistingFileQuestion& q = Asked(question);
  return ShownPath(q.path) + " exists with other content than the copy of " +
         ShownPath(q.source) + " that this run makes of it";
}

// Leaves out "that this run makes of it", since a check makes no copy.
std::string FoundInCheck(const Question& question) {
  const ExistingFileQuestion& q = Asked(question);
  return ShownPath(q.path) + " exists with other content than the copy of " + ShownPath(q.source);
}

// The full stop is a part of its own, so Found stays usable without it.
std::vector<ShownPart> Shown(const Question& question) {
  return {{ShownPart::Kind::kReport, Found(question)}, {ShownPart::Kind::kAsIs, ".\n"}};
}

}  // namespace

// A check notes the copy and goes on with the file as it is.
const AnsweredQuestion kExistingFileAnswers{
    AnswersOf<ExistingFileQuestion>::Type,
    kWords,
    kDone,
    kOptions,
    "[r]eplace it, [s]kip the copy or [q]uit? ",
    static_cast<std::size_t>(ExistingFileAnswer::kQuit),  // nobody left: the file stays
    static_cast<std::size_t>(ExistingFileAnswer::kSkip),
    nullptr,
    AnswersOf<ExistingFileQuestion>::OnlyOption,
    Found,
    FoundInCheck,
    Shown,
    AnswersOf<ExistingFileQuestion>::Answer,
};
