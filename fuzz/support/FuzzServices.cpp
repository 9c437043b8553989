/*
 * Plays the user and the database of a run, so that the input bytes decide the answers. Questions
 * and message boxes draw from one shared stream of bytes, so the order in which a run asks decides
 * which byte answers what. Connections only check the texts they get and record accepted SQL in
 * the connector that made them.
 */
#include "support/FuzzServices.h"

#include "database/ConnectionString.h"
#include "database/SqlText.h"
#include "targets/ExistingFileQuestion.h"
#include "variables/VariableList.h"
#include "variables/VariableListQuestion.h"

namespace {

class FuzzDbConnection : public DbConnection {
 public:
  explicit FuzzDbConnection(FuzzDbConnector& owner) : owner_(owner) {}
  void SetMode(int) override {}
  void Open(const std::string& connStr, const std::string&, const std::string&) override {
    // The result is dropped; the call is made for the PlatformError that a bad string raises.
    ResolveConnStr(connStr);
  }
  void Execute(const std::string& sql) override {
    CheckSingleStatement(sql);
    owner_.executed.push_back(sql);
  }
  // The table "existing" has every column, as varchar(10); no other table has any.
  std::optional<DbColumn> FindColumn(const std::string& table, const std::string& column) override {
    if (table != "existing") return std::nullopt;
    return DbColumn{column, "varchar", 10, false};
  }

 private:
  // A reference, so the connector must outlive its connections.
  FuzzDbConnector& owner_;
};

}  // namespace

FuzzInteraction::FuzzInteraction(std::string answers) : answers_(std::move(answers)) {
  handlers().On<DuplicateQuestion>(
      [this](const DuplicateQuestion& q) { return WarnDup(q.path, q.block, q.find); });
  handlers().On<VariableListQuestion>(
      [this](const VariableListQuestion& q) { return EditVar(q.title, q.list); });
  handlers().On<ExistingFileQuestion>([this](const ExistingFileQuestion&) {
    static const ExistingFileAnswer kAnswers[] = {
        ExistingFileAnswer::kReplace, ExistingFileAnswer::kSkip, ExistingFileAnswer::kQuit};
    return kAnswers[answers_.Next() % 3];
  });
}

bool FuzzInteraction::MsgBox(const std::string&, const std::string&, int style) {
  // An even byte means yes, and so does the 0 that follows the last byte.
  if (style == kMsgQuestionYesNo) return (answers_.Next() & 1) == 0;
  ++reports;
  return true;
}

void FuzzInteraction::IndexOverflow(const IndexOverflowCause&) { ++reports; }

DupAnswer FuzzInteraction::WarnDup(const std::string&, const std::string&, const DuplicateFind&) {
  static const DupAnswer kAnswers[] = {DupAnswer::kProceed, DupAnswer::kSkip, DupAnswer::kQuit};
  return kAnswers[answers_.Next() % 3];
}

bool FuzzInteraction::EditVar(const std::string&, VariableList& list) {
  // Ends for every input: used-up answers give 0, which accepts the list.
  for (;;) {
    const std::uint8_t answer = answers_.Next();
    switch (answer % 5) {
      case 0:
        return true;
      case 1:
        if (AskCancelQuestion(*this)) return false;
        break;
      case 2:
        list.SetUseDefaults(!list.useDefaults());
        break;
      // One byte picks both action and row: with 3 rows, 8 gives action 3 (8 % 5) on row 2 (8 %
      // 3).
      case 3:
        // A value that names placeholders, so that substitution has something to grow.
        if (!list.rows().empty()) list.SetValue(answer % list.rows().size(), "#A##A#");
        break;
      default:
        if (!list.rows().empty()) list.SetValue(answer % list.rows().size(), "");
        break;
    }
  }
}

std::unique_ptr<DbConnection> FuzzDbConnector::CreateConnection() {
  return std::make_unique<FuzzDbConnection>(*this);
}
