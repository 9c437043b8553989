#pragma once

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "interpreter/UserInteraction.h"
#include "targets/DuplicateQuestion.h"

class VariableList;

/// One message box as the run showed it.
struct ShownBox {
  std::string text;
  std::string title;
  int style = 0;
  std::string informative;  // the line beside the text; for "Index Overflow" what did not fit
};

/// An interaction that records every box and answers the commands' questions from scripts set
/// by the test: the duplicate warning, the variable list and the review of the files to write.
class ScriptedInteraction : public UserInteraction {
 public:
  ScriptedInteraction();

  bool MsgBox(const std::string& text, const std::string& title, int style) override;
  /// Records the box "Index Overflow" with the cause's detail as its informative text.
  void IndexOverflow(const IndexOverflowCause& cause) override;
  DupAnswer WarnDup(const std::string& path, const std::string& insTxt,
                    const DuplicateFind& find);
  bool EditVar(const std::string& title, VariableList& list);
  void Note(const std::string& text) override { notes.push_back(text); }

  std::vector<ShownBox> boxes;                  // every box shown, in order
  std::vector<std::string> notes;               // every note, in order
  std::deque<bool> questionAnswers;             // answers to Yes/No questions (default: Yes)

  struct DupWarning {
    std::string path;
    std::string insTxt;
    DuplicateFind find;
  };
  std::vector<DupWarning> dupWarnings;          // every duplicate warning shown
  std::deque<DupAnswer> dupAnswers;             // answers to them (default: Quit)

  /// Answers a variable list; without one set, the list is confirmed with OK unchanged.
  std::function<bool(const std::string& title, VariableList& list)> editVarAnswer;
  std::vector<std::string> editVarTitles;       // the title of every variable list shown
  std::size_t reviews = 0;                      // reviews of the files to write (answered Yes)
};

/// A duplicate warning's answer as a failing test shows it.
void PrintTo(DupAnswer answer, std::ostream* os);
