/*
 * Words the database part of the final report from the recorded column actions, with one shared
 * loop for the success and the error text.
 */
#include "database/AddFieldReport.h"

#include "database/AddFieldState.h"
#include "interpreter/Run.h"

namespace {

// The texts of the columns added, one a line.
template <typename Describe>
std::string ForEachAdded(const Run& run, Describe describe) {
  std::string text;
  for (const ColumnAction& column : run.Get<AddFieldStatistics>().columns) {
    // A skipped column was not made by its statement, so neither text may claim it.
    if (column.result != ColumnAction::Result::kAdded) continue;
    // The break goes before a line, not after it, so one column gives no stray line end and none
    // gives "".
    if (!text.empty()) text += "\r\n";
    text += describe(column);
  }
  return text;
}

}  // namespace

std::string ColumnsAddedDetail(const Run& run) {
  return ForEachAdded(run, [](const ColumnAction& column) {
    return "Column added: " + column.table + "." + column.column + " " + column.dataType;
  });
}

std::string ColumnsKeptDetail(const Run& run) {
  return ForEachAdded(run, [](const ColumnAction& column) {
    return "The column " + column.table + "." + column.column +
           " that the run added stays in the database.";
  });
}
