/*
 * Stands in for the user: records what a run shows and answers from queues the test fills
 * beforehand. The constructor registers handlers that lead the commands' questions to WarnDup and
 * EditVar, while the review is counted and accepted on the spot. Answers are used up from the
 * front, and an empty queue falls back to a default.
 */
#include "support/ScriptedInteraction.h"

#include "targets/ReviewQuestion.h"
#include "variables/VariableListQuestion.h"

ScriptedInteraction::ScriptedInteraction() {
  handlers().On<DuplicateQuestion>(
      [this](const DuplicateQuestion& q) { return WarnDup(q.path, q.block, q.find); });
  handlers().On<VariableListQuestion>(
      [this](const VariableListQuestion& q) { return EditVar(q.title, q.list); });
  handlers().On<ReviewQuestion>([this](const ReviewQuestion&) {
    ++reviews;
    return true;
  });
}

bool ScriptedInteraction::MsgBox(const std::string& text, const std::string& title, int style) {
  boxes.push_back(ShownBox{text, title, style, ""});
  // Only questions use up an answer: with {false} queued, a plain box returns true and the
  // question after it gets the false.
  if (!IsQuestionStyle(style)) return true;
  if (questionAnswers.empty()) return true;
  const bool answer = questionAnswers.front();
  questionAnswers.pop_front();
  return answer;
}

void ScriptedInteraction::IndexOverflow(const IndexOverflowCause& cause) {
  boxes.push_back(ShownBox{"Index Overflow", "Error", kMsgOkOnly, cause.detail});
}

DupAnswer ScriptedInteraction::WarnDup(const std::string& path, const std::string& insTxt,
                                       const DuplicateFind& find) {
  dupWarnings.push_back(DupWarning{path, insTxt, find});
  if (dupAnswers.empty()) return DupAnswer::kQuit;
  const DupAnswer answer = dupAnswers.front();
  dupAnswers.pop_front();
  return answer;
}

bool ScriptedInteraction::EditVar(const std::string& title, VariableList& list) {
  editVarTitles.push_back(title);
  // The callback gets the list itself and may edit it in place; its result becomes the answer.
  if (editVarAnswer) return editVarAnswer(title, list);
  return true;
}

void PrintTo(DupAnswer answer, std::ostream* os) {
  switch (answer) {
    case DupAnswer::kProceed: *os << "Proceed"; return;
    case DupAnswer::kSkip: *os << "Skip"; return;
    case DupAnswer::kQuit: *os << "Quit"; return;
  }
  *os << "DupAnswer(" << static_cast<int>(answer) << ")";
}
