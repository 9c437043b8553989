#include "commands/StandardCommands.h"

#include "database/AddFieldCommand.h"
#include "database/AddFieldReport.h"
#include "targets/CopyFileCommand.h"
#include "targets/DuplicateAnswers.h"
#include "targets/ExistingFileAnswers.h"
#include "targets/InsertCommand.h"
#include "targets/RemoveCommand.h"
#include "targets/TargetFileTable.h"
#include "targets/TargetReport.h"
#include "variables/EditCommand.h"

namespace {

using enum ArgKind;

constexpr CommandDef kStandardCommandRows[] = {
    // Insert(Above, anchor, file, end text), then its block
    {"Insert", {kAny, kAny, kAny, kAny}, true, ExecInsert, CheckInsertArgs},
    // Remove(file, end text), then its block
    {"Remove", {kAny, kAny}, true, ExecRemove, CheckRemoveArgs},
    // CopyFile("source", "target")
    {"CopyFile", {kString, kString}, false, ExecCopyFile, CheckCopyFileSource},
    // Edit("title", "#A#, #B#")
    {"Edit", {kString, kString}, false, ExecEdit},
    // AddField(table, field, data type)
    {"AddField", {kStringOrPlaceholder, kStringOrPlaceholder, kStringOrPlaceholder}, false,
     ExecAddField, CheckAddFieldArgs},
};

// After the procedure's last statement: the copies over existing files are compared with them,
// then the changed target files are written.
constexpr RunEndStep kStandardEndSteps[] = {SettleCopiedFiles, CommitRunTargetFiles};

// The final report tells of the target files, then of the database; the JSON report has each
// file's fields from Insert, Remove and CopyFile, and the run's from AddField.
constexpr ReportPart kStandardReportParts[] = {
    {TargetFilesSuccessDetail, nullptr, InsertFileFields},
    {nullptr, nullptr, RemoveFileFields},
    {nullptr, nullptr, CopyFileFields},
    {ColumnsAddedDetail, ColumnsKeptDetail, nullptr, AddFieldRunFields},
};

// The questions that patchloom-run answers from its options, Insert's and CopyFile's.
constexpr const AnsweredQuestion* kStandardQuestions[] = {&kDuplicateAnswers,
                                                          &kExistingFileAnswers};

constexpr CommandTable kStandardCommands{kStandardCommandRows, kStandardEndSteps,
                                         kStandardReportParts, kStandardQuestions};

}  // namespace

const CommandTable& StandardCommands() { return kStandardCommands; }
