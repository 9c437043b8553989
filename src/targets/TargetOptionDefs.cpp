#include "targets/TargetOptionDefs.h"

#include "interpreter/Run.h"
#include "targets/TargetFileOptions.h"

namespace {

void SetRequireAnchors(RunOptions& options, std::size_t) {
  options.For<TargetFileOptions>().requireAnchors = true;
}

// Given, it wins over the setting Insert/EndLastLine; not given, the setting decides.
void SetEndLastLine(RunOptions& options, std::size_t) {
  options.For<TargetFileOptions>().endLastLine = true;
}

}  // namespace

// Both go after --review in --help, beside the other options of what a run writes. A check
// always treats an anchor found nowhere as an error, so --require-anchors changes nothing there.
const CommandOptionDef kRequireAnchorsOption{
    "require-anchors",
    "Fail the run at an Insert whose anchor, or a Remove whose block, occurs nowhere in its "
    "file.",
    {},
    "review",
    true,
    SetRequireAnchors,
};

const CommandOptionDef kEndLastLineOption{
    "end-last-line",
    "Before an Insert at EOF into a file whose last line has no line end, end that line with "
    "the file's own line end (default: the setting Insert/EndLastLine, else the block goes on "
    "after the line's text, with a note).",
    {},
    "review",
    true,
    SetEndLastLine,
};
