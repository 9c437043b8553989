#include "commands/StandardCommands.h"

#include "database/AddFieldCommand.h"
#include "targets/InsertCommand.h"
#include "variables/EditCommand.h"

namespace {

using enum ArgKind;

constexpr CommandDef kStandardCommandRows[] = {
    // Insert(Above, anchor, file, end text), then its block
    {"Insert", {kAny, kAny, kAny, kAny}, true, ExecInsert, CheckInsertArgs},
    // Edit("title", "#A#, #B#")
    {"Edit", {kString, kString}, false, ExecEdit},
    // AddField(table, field, data type)
    {"AddField", {kStringOrPlaceholder, kStringOrPlaceholder, kStringOrPlaceholder}, false,
     ExecAddField, CheckAddFieldArgs},
};

constexpr CommandTable kStandardCommands{kStandardCommandRows};

}  // namespace

const CommandTable& StandardCommands() { return kStandardCommands; }
