#pragma once

#include <string_view>

#include "targets/DuplicateQuestion.h"

/// Where the duplicate test (IsDuplicate) found the block in the content: as whole lines,
/// indentation aside, wherever the content holds it so; otherwise its first place, where the
/// block's first line ends a longer line. For a block that IsDuplicate found, which ends with a
/// line end as every captured block does; it makes the normal form of the content, so it is
/// meant for after a find, not in place of the test. A block that is not there at all gives
/// line 1 as whole lines.
DuplicateFind LocateDuplicate(std::string_view content, std::string_view block);
