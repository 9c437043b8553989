#include <string>
#include <unordered_map>

#include "app/cli/CliInteraction.h"
#include "app/cli/TerminalText.h"
#include "interpreter/Numbers.h"
#include "variables/VariableList.h"

namespace {

// Values come from command files and earlier runs: shown on one line, escaped.
std::string Quoted(const std::string& value) { return "\"" + EscapeControls(value) + "\""; }

// A row number from 1 to `count`, or 0 when the answer is none.
std::size_t RowNumberOf(const std::string& answer, std::size_t count) {
  if (answer.size() > 9) return 0;
  const std::size_t number = ParseDigits<std::size_t>(answer).value_or(0);
  return number <= count ? number : 0;
}

// Where a value came from, as the notes name it. In this front end a value is edited only
// through --set when there is no terminal.
const char* OriginText(ValueOrigin origin) {
  switch (origin) {
    case ValueOrigin::kRemembered: return "remembered";
    case ValueOrigin::kAssigned: return "the command file";
    case ValueOrigin::kUnset: return "not set anywhere";
    case ValueOrigin::kDefault: return "default";
    case ValueOrigin::kEdited: return "--set";
  }
  return "";
}

std::string AsciiLowerCopy(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

void CliInteraction::NoteConfirmedList(const std::string& title, const VariableList& list) {
  const std::vector<VariableRow>& rows = list.rows();
  Note("variable list \"" + title + "\" confirmed without a terminal" +
       (rows.empty() ? ": no variables" : ":"));
  for (const VariableRow& row : rows) {
    // With --use-remembered a remembered value wins over the command file's, and without it a
    // remembered value is left out: say so either way, since either may surprise.
    std::string overridden;
    if (row.origin == ValueOrigin::kRemembered && !row.assigned.empty()) {
      overridden = "; the command file assigns " + Quoted(row.assigned);
    } else if (row.rememberedUnused) {
      overridden =
          "; remembered " + Quoted(*row.rememberedUnused) + " not used without --use-remembered";
    }
    Note("  " + row.name + " = " + Quoted(row.value) + " (" + OriginText(row.origin) +
         overridden + ")");
  }
}

void CliInteraction::NoteUnusedSets() {
  std::unordered_set<std::string> noted;
  for (const auto& [name, value] : options_.sets) {
    if (shownNames_.count(name) != 0 || !noted.insert(name).second) continue;
    std::string hint;
    for (const std::string& shown : shownNames_) {
      if (AsciiLowerCopy(shown) == AsciiLowerCopy(name)) hint = " (a list showed " + shown + ")";
    }
    Note("--set " + name + " was not used: no variable list showed it" + hint);
  }
}

bool CliInteraction::EditVar(const std::string& title, VariableList& list) {
  for (const VariableRow& row : list.rows()) shownNames_.insert(row.name);
  if (options_.cancelEdit) {
    Note("variable list \"" + title + "\" cancelled (--cancel-edit)");
    return false;
  }
  // Without a terminal the run does what its command file and --set say, whichever project an
  // earlier run remembered values for, unless remembered values are asked for.
  if (!options_.interactive && !options_.useRemembered) {
    list.UseCommandFileValues();
  } else if (options_.useDefaults) {
    list.SetUseDefaults(true);
  }

  // The last --set of a name wins, as if its value had been typed last.
  std::unordered_map<std::string, std::string> sets;
  for (const auto& [name, value] : options_.sets) sets[name] = value;
  for (std::size_t i = 0; i < list.rows().size(); ++i) {
    const auto it = sets.find(list.rows()[i].name);
    if (it != sets.end()) list.SetValue(i, it->second);
  }
  if (!options_.interactive) {
    NoteConfirmedList(title, list);
    return true;
  }

  for (;;) {
    std::string shown = EscapeControls(title) + "\n";
    for (std::size_t i = 0; i < list.rows().size(); ++i) {
      const VariableRow& row = list.rows()[i];
      shown += "  " + std::to_string(i + 1) + "  " + EscapeControls(row.name) + " = " +
               Quoted(row.value) + "\n";
    }
    shown += std::string("  [") + (list.useDefaults() ? "x" : " ") + "] Use Default Values\n";
    shown += "Row number to edit, d to switch Use Default Values, o for OK, c to cancel: ";
    std::fputs(shown.c_str(), err_);
    std::fflush(err_);

    std::string answer;
    // The end of the input cancels: nothing the user has not confirmed is applied.
    if (!ReadAnswer(answer)) {
      std::fputs("\n", err_);
      return false;
    }
    if (answer == "o" || answer == "O") return true;
    if (answer == "c" || answer == "C") {
      if (AskCancelQuestion(*this)) return false;
      continue;
    }
    if (answer == "d" || answer == "D") {
      list.SetUseDefaults(!list.useDefaults());
      continue;
    }
    const std::size_t number = RowNumberOf(answer, list.rows().size());
    if (number == 0) {
      std::fputs("Please answer with a row number, d, o or c.\n", err_);
      continue;
    }
    const std::size_t row = number - 1;
    list.SelectRow(static_cast<int>(row));
    const VariablePrompt prompt = list.EditPrompt(row);
    const std::string ask = EscapeControls(prompt.title) + " " + EscapeControls(prompt.msg) +
                            " (now " + Quoted(prompt.initVal) + "), new value: ";
    std::fputs(ask.c_str(), err_);
    std::fflush(err_);
    std::string value;
    if (ReadAnswer(value)) list.SetValue(row, value);
  }
}
