#include "database/AddFieldReport.h"

#include <algorithm>

#include "database/AddFieldState.h"
#include "interpreter/Run.h"
#include "interpreter/RunReportDetail.h"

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

void AddFieldRunFields(const Run& run, ReportValue::Fields& fields) {
  std::vector<ReportValue> columns;
  std::vector<ReportValue> sql;
  for (const ColumnAction& action : run.Get<AddFieldStatistics>().columns) {
    const bool added = action.result == ColumnAction::Result::kAdded;
    columns.push_back(ReportValue::Object({
        {"table", ReportValue::Text(action.table)},
        {"column", ReportValue::Text(action.column)},
        {"dataType", ReportValue::Text(action.dataType)},
        {"result", ReportValue::Text(added ? "added" : "skipped")},
        {"existingType", added ? ReportValue::Null() : ReportValue::Text(action.existingType)},
    }));
    if (added) sql.push_back(ReportValue::Text(action.sql));
  }
  // A dry run writes nothing and executes no SQL.
  const bool executed = run.options.writeTargetFiles && !sql.empty();
  fields.emplace_back("columns", ReportValue::List(std::move(columns)));
  fields.emplace_back("sql", ReportValue::List(std::move(sql)));
  fields.emplace_back("sqlExecuted", ReportValue::Bool(executed));
}

std::string ColumnsAddedSummary(const Run& run, std::span<const std::string>) {
  const std::vector<ColumnAction>& columns = run.Get<AddFieldStatistics>().columns;
  const auto added = static_cast<std::size_t>(
      std::count_if(columns.begin(), columns.end(), [](const ColumnAction& a) {
        return a.result == ColumnAction::Result::kAdded;
      }));
  return Counted(added, "column added", "columns added");
}
