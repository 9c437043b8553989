#include "targets/DuplicateAnswers.h"

#include <string>
#include <vector>

#include "interpreter/PathNames.h"

namespace {

constexpr std::string_view kWords[] = {"proceed", "skip", "quit"};
constexpr std::string_view kDone[] = {"inserted anyway", "skipped", "quitting"};

// A find after other text on its line may be a commented-out copy rather than the code: it has
// an option of its own, so that skipping what is there already never skips what is not.
constexpr AnswerOptionDef kOptions[] = {
    {"on-duplicate",
     "Answer to the duplicate warning for a block found as whole lines: ask, proceed, skip or "
     "quit (default: ask on a terminal, quit otherwise)."},
    {"on-partial-duplicate",
     "Answer to the duplicate warning for a block whose first line was found only at the end "
     "of a longer line (a commented-out copy, say): ask, proceed, skip or quit (default: ask "
     "on a terminal, quit otherwise)."},
};

// A check proceeds, so that the anchor is searched too and later statements see the file as a
// run that inserts it would; it lists the find as a block already present.
constexpr CheckRemarkKind kAlreadyPresent{"duplicate", "block already present",
                                          "blocks already present"};

const DuplicateQuestion& Asked(const Question& question) {
  return static_cast<const DuplicateQuestion&>(question);
}

std::size_t OptionOf(const Question& question) { return Asked(question).find.afterOtherText; }

std::string Found(const Question& question) {
  const DuplicateQuestion& q = Asked(question);
  return "the file ( \"" + ShownPath(q.path) + "\" ) already contains the code to insert, " +
         q.find.Describe();
}

std::vector<ShownPart> Shown(const Question& question) {
  const DuplicateQuestion& q = Asked(question);
  return {{ShownPart::Kind::kReport, "Possible Duplication: the file ( \"" + ShownPath(q.path) +
                                         "\" ) already contains the code you are about to "
                                         "insert, "},
          {ShownPart::Kind::kOneLine, q.find.Describe()},
          {ShownPart::Kind::kAsIs, ":\n"},
          {ShownPart::Kind::kLines, q.block}};
}

}  // namespace

const AnsweredQuestion kDuplicateAnswers{
    AnswersOf<DuplicateQuestion>::Type,
    kWords,
    kDone,
    kOptions,
    "[p]roceed, [s]kip or [q]uit? ",
    static_cast<std::size_t>(DupAnswer::kQuit),  // nobody left: do not insert it twice
    static_cast<std::size_t>(DupAnswer::kProceed),
    &kAlreadyPresent,
    OptionOf,
    Found,
    Found,
    Shown,
    AnswersOf<DuplicateQuestion>::Answer,
};

std::string_view DuplicateAnswerWord(DupAnswer answer) { return AnswerWordOf(kWords, answer); }
