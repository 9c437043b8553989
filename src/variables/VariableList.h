#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class PlaceholderTable;
class SettingsStore;

/// Where the value of a row came from.
enum class ValueOrigin {
  kRemembered,  // the settings store, from an earlier run
  kAssigned,    // the placeholder table: what the command file assigned
  kUnset,       // neither remembered nor assigned: empty
  kDefault,     // "Use Default Values" put the placeholder table's value in
  kEdited,      // given through the value prompt
};

/// One row of a variable list: the variable's name, both "#" included, and its value.
struct VariableRow {
  std::string name;
  std::string value;
  ValueOrigin origin = ValueOrigin::kEdited;
  std::string assigned;  // the placeholder table's value when the list was filled
  bool known = false;    // the table held the name before the list (the command file set it)
  std::optional<std::string> rememberedUnused;  // one that UseCommandFileValues left out
};

/// The texts of the value prompt for one row.
struct VariablePrompt {
  std::string msg;      // Edit "#Name#"
  std::string title;    // < #Name# >
  std::string initVal;  // the row's current value
};

/// The state and rules of the variable list that the Edit statement shows: the rows, the
/// "Use Default Values" box and the selected row. Every front end (the window, patchloom-run,
/// the tests) drives the same object, so the rules hold alike for each. Remembered values live
/// in the section kVariablesSection of the settings store and are written as the user acts.
class VariableList {
 public:
  VariableList(PlaceholderTable& ph, SettingsStore& settings) : ph_(ph), settings_(settings) {}

  /// Rebuilds the rows from the variable list text: one row per piece between commas that,
  /// with leading and trailing spaces removed, begins and ends with "#"; other pieces are
  /// skipped. A row shows the remembered value, or the placeholder's value when none is
  /// remembered (every listed name is looked up, so a missing one enters the table empty). The
  /// box becomes unchecked and the first row, if any, is selected.
  void Fill(const std::string& argList);

  const std::vector<VariableRow>& rows() const { return rows_; }

  /// The selected row, or -1 when the list has no rows.
  int selectedRow() const { return selected_; }

  /// Selects the row; an index outside the rows is ignored.
  void SelectRow(int row);

  /// The state of the "Use Default Values" box.
  bool useDefaults() const { return useDefaults_; }

  /// Puts the box into the given state. On a change to checked every non-empty value is
  /// remembered first and the placeholder values replace the rows' values; on a change to
  /// unchecked the remembered values come back. Empty values never replace a row's value.
  /// May raise the settings store's failures.
  void SetUseDefaults(bool checked);

  /// What a run without anyone to answer shows, so that it does what its command file says,
  /// whatever earlier runs remembered: every row takes the placeholder table's value, empty
  /// included, and the box becomes checked, as if "Use Default Values" had been ticked; nothing is
  /// stored until ApplyOk. A remembered value that differed is kept in rememberedUnused.
  void UseCommandFileValues();

  /// The prompt texts for editing the row.
  VariablePrompt EditPrompt(std::size_t row) const;

  /// Gives the row a new value, as confirmed in the value prompt.
  void SetValue(std::size_t row, const std::string& value);

  /// What OK does: every row, first to last, goes into the placeholder table and is remembered
  /// (a later row with the same name wins), then "UseDefaults" records the box as "1" or "0".
  /// May raise the settings store's failures.
  void ApplyOk();

 private:
  PlaceholderTable& ph_;
  SettingsStore& settings_;
  std::vector<VariableRow> rows_;  // in list order; a name given twice has two rows
  bool useDefaults_ = false;       // cbDefaults
  int selected_ = -1;              // index into rows_, -1 when there are none
};
