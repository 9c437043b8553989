#include "commands/StandardCommands.h"

#include "database/AddFieldCommand.h"
#include "targets/InsertCommand.h"
#include "variables/EditCommand.h"

namespace {

constexpr CommandDef kStandardCommandRows[] = {
    {"Insert", ExecInsert, true, CheckInsertArgs},
    {"Edit", ExecEdit, false},
    {"AddField", ExecAddField, false, CheckAddFieldArgs},
};

constexpr CommandTable kStandardCommands{kStandardCommandRows};

}  // namespace

const CommandTable& StandardCommands() { return kStandardCommands; }
