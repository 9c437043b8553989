#include "variables/VariableList.h"

#include "interpreter/Blanks.h"
#include "interpreter/PlaceholderTable.h"
#include "interpreter/SettingsKeys.h"

namespace {

bool IsVariableName(const std::string& piece) {
  return !piece.empty() && piece.front() == '#' && piece.back() == '#';
}

}  // namespace

void VariableList::Fill(const std::string& argList) {
  rows_.clear();
  useDefaults_ = false;
  selected_ = -1;
  if (argList.empty()) return;

  std::size_t begin = 0;
  for (;;) {
    const std::size_t comma = argList.find(',', begin);
    const std::size_t end = comma == std::string::npos ? argList.size() : comma;
    // Only the space character is trimmed: a name written with a tab before its "#" is no name.
    std::string name(TrimSpaces(std::string_view(argList).substr(begin, end - begin)));
    if (IsVariableName(name)) {
      // The lookup enters a missing name, so the table grows only for a name it did not hold.
      const std::size_t entriesBefore = ph_.size();
      const std::string assigned = ph_.GetOrAddPlaceholder(name);
      const bool known = ph_.size() == entriesBefore;
      std::string value = settings_.Read(kVariablesSection, name, assigned);
      // A remembered value equal to the assigned one is told as the command file's: the store
      // cannot say whether it holds the name, and the value is the same either way.
      const ValueOrigin origin = value != assigned ? ValueOrigin::kRemembered
                                 : known           ? ValueOrigin::kAssigned
                                                   : ValueOrigin::kUnset;
      rows_.push_back(VariableRow{std::move(name), std::move(value), origin, assigned, known, {}});
    }
    if (comma == std::string::npos) break;
    begin = comma + 1;
  }
  if (!rows_.empty()) selected_ = 0;
}

void VariableList::SelectRow(int row) {
  if (row >= 0 && static_cast<std::size_t>(row) < rows_.size()) selected_ = row;
}

void VariableList::SetUseDefaults(bool checked) {
  if (checked == useDefaults_) return;
  if (checked) {
    // Remember the shown values so that unchecking can bring them back.
    std::vector<SettingEntry> shown;
    for (const VariableRow& row : rows_) {
      if (!row.value.empty()) shown.emplace_back(row.name, row.value);
    }
    if (!shown.empty()) settings_.WriteAll(kVariablesSection, shown);
  }
  useDefaults_ = checked;
  for (VariableRow& row : rows_) {
    if (checked) {
      std::string assigned = ph_.GetOrAddPlaceholder(row.name);
      if (!assigned.empty()) {
        row.value = std::move(assigned);
        row.origin = ValueOrigin::kDefault;
      }
    } else {
      const std::string assigned = ph_.GetOrAddPlaceholder(row.name);
      std::string remembered = settings_.Read(kVariablesSection, row.name, assigned);
      if (!remembered.empty()) {
        row.origin = remembered != assigned ? ValueOrigin::kRemembered : ValueOrigin::kAssigned;
        row.value = std::move(remembered);
      }
    }
  }
}

void VariableList::UseCommandFileValues() {
  useDefaults_ = true;
  for (VariableRow& row : rows_) {
    if (row.origin == ValueOrigin::kRemembered) row.rememberedUnused = row.value;
    row.value = row.assigned;
    row.origin = row.known ? ValueOrigin::kAssigned : ValueOrigin::kUnset;
  }
}

VariablePrompt VariableList::EditPrompt(std::size_t row) const {
  const VariableRow& r = rows_.at(row);
  return VariablePrompt{"Edit \"" + r.name + "\"", "< " + r.name + " >", r.value};
}

void VariableList::SetValue(std::size_t row, const std::string& value) {
  rows_.at(row).value = value;
  rows_.at(row).origin = ValueOrigin::kEdited;
  rows_.at(row).rememberedUnused.reset();
}

void VariableList::ApplyOk() {
  std::vector<SettingEntry> confirmed;
  confirmed.reserve(rows_.size() + 1);
  for (const VariableRow& row : rows_) {
    ph_.SetPlaceholder(row.name, row.value);
    confirmed.emplace_back(row.name, row.value);
  }
  confirmed.emplace_back("UseDefaults", useDefaults_ ? "1" : "0");
  settings_.WriteAll(kVariablesSection, confirmed);
}
