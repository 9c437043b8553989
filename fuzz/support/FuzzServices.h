#pragma once

#include <memory>
#include <string>
#include <vector>

#include "database/Database.h"
#include "interpreter/UserInteraction.h"
#include "targets/DuplicateQuestion.h"
#include "support/FuzzInput.h"

class VariableList;

/// Answers every dialog of a run from the bytes of the fuzz input and records the boxes.
class FuzzInteraction : public UserInteraction {
 public:
  explicit FuzzInteraction(std::string answers);

  bool MsgBox(const std::string& text, const std::string& title, int style) override;
  void IndexOverflow(const IndexOverflowCause& cause) override;
  DupAnswer WarnDup(const std::string& path, const std::string& insTxt,
                    const DuplicateFind& find);
  bool EditVar(const std::string& title, VariableList& list);

  int reports = 0;  // message boxes shown other than questions, the overflow box included

 private:
  AnswerBytes answers_;
};

/// A database that reaches nothing: a connection resolves its connection string and checks each
/// SQL text as the real one does, then executes nothing. Its table "existing" has every column.
class FuzzDbConnector : public DbConnector {
 public:
  std::unique_ptr<DbConnection> CreateConnection() override;
  std::vector<std::string> executed;  // every SQL text that passed the checks
};
