#include "commands/StandardCommands.h"

#include "database/AddFieldCommand.h"
#include "database/AddFieldOptionDefs.h"
#include "database/AddFieldReport.h"
#include "targets/CopyFileCommand.h"
#include "targets/DuplicateAnswers.h"
#include "targets/ExistingFileAnswers.h"
#include "targets/InsertCommand.h"
#include "targets/RemoveCommand.h"
#include "targets/TargetFileTable.h"
#include "targets/TargetOptionDefs.h"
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
// file's fields from Insert, Remove and CopyFile, and the run's from AddField. The --summary
// line counts, in this order, the files copied, the blocks inserted and removed, the blocks
// skipped as duplicates and the columns added. The review shows Insert's and Remove's counts.
constexpr ReportPart kStandardReportParts[] = {
    {TargetFilesSuccessDetail, nullptr, CopyFileFields, nullptr, CopiedSummary},
    {nullptr, nullptr, InsertFileFields, nullptr, InsertedSummary, InsertFileParts},
    {nullptr, nullptr, RemoveFileFields, nullptr, RemovedSummary, RemoveFileParts},
    {nullptr, nullptr, nullptr, nullptr, SkippedSummary},
    {ColumnsAddedDetail, ColumnsKeptDetail, nullptr, AddFieldRunFields, ColumnsAddedSummary},
};

// The questions that patchloom-run answers from its options, Insert's and CopyFile's.
constexpr const AnsweredQuestion* kStandardQuestions[] = {&kDuplicateAnswers,
                                                          &kExistingFileAnswers};

// patchloom-run's options for Insert and Remove, and for AddField.
constexpr const CommandOptionDef* kStandardOptions[] = {&kRequireAnchorsOption,
                                                        &kEndLastLineOption,
                                                        &kExistingColumnOption};

constexpr CommandTable kStandardCommands{kStandardCommandRows, kStandardEndSteps,
                                         kStandardReportParts, kStandardQuestions,
                                         kStandardOptions};

}  // namespace

const CommandTable& StandardCommands() { return kStandardCommands; }
