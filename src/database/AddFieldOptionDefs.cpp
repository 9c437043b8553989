#include "database/AddFieldOptionDefs.h"

#include <string_view>

#include "database/AddFieldState.h"
#include "interpreter/Run.h"

namespace {

// In the order of ExistingColumnRule; the first is the default.
constexpr std::string_view kExistingColumnWords[] = {"fail", "skip"};

void SetExistingColumn(RunOptions& options, std::size_t word) {
  options.For<AddFieldOptions>().existingColumn = static_cast<ExistingColumnRule>(word);
}

}  // namespace

// A check opens no database, so it has no column to find.
const CommandOptionDef kExistingColumnOption{
    "existing-column",
    "What AddField does with a column that already exists: fail (default), or skip it when "
    "it has the same type.",
    kExistingColumnWords,
    "max-command-lines",
    false,
    SetExistingColumn,
};
