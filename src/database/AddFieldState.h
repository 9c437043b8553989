#pragma once

#include <string>
#include <vector>

#include "interpreter/SettingsKeys.h"

/// What AddField does when the table already has a column of the name it adds.
enum class ExistingColumnRule {
  kFail,  // the ALTER TABLE is sent all the same, and the database's refusal ends the run
  kSkip,  // a column of the same type is left as it is and the run goes on; another type fails
};

/// What AddField does with a column that already exists (the window): "fail" (the default) or
/// "skip".
inline constexpr SettingKey kExistingColumnSetting{"AddField", "ExistingColumn"};

/// How AddField treats the database, set by the front end: run.options.For<AddFieldOptions>().
struct AddFieldOptions {
  // What AddField does with a column that already exists: fail (the database refuses the
  // statement), or skip it when it has the type the statement asks for.
  ExistingColumnRule existingColumn = ExistingColumnRule::kFail;
};

/// What one AddField statement did to the database.
struct ColumnAction {
  enum class Result {
    kAdded,    // the SQL was sent (in a dry run: it would have been)
    kSkipped,  // the column already existed with the same type
  };
  std::string table;
  std::string column;
  std::string dataType;  // as the statement asked for it, " NULL" and placeholders applied
  std::string sql;       // the ALTER TABLE text
  Result result = Result::kAdded;
  std::string existingType;  // kSkipped: the type the catalogue gave
};

/// What the AddField statements of a run did, for the front ends' reports: run.Get<
/// AddFieldStatistics>(), made afresh for each run and kept after its end.
struct AddFieldStatistics {
  std::vector<ColumnAction> columns;  // every AddField that got as far as the database
};
