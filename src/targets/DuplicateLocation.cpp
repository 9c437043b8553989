#include "targets/DuplicateLocation.h"

#include <algorithm>
#include <string>

#include "interpreter/Blanks.h"
#include "interpreter/TextLines.h"
#include "targets/InsertCommand.h"
#include "search/TextSearch.h"

namespace {

// The text of the content's line with that number, from 1.
std::string_view LineOf(std::string_view content, std::size_t number) {
  LineSplitter splitter(content);
  TextLine line;
  for (std::size_t i = 0; i < number && splitter.Next(line); ++i) {
  }
  return line.text;
}

}  // namespace

DuplicateFind LocateDuplicate(std::string_view content, std::string_view block) {
  // With an LF in front, every line of the normal form starts after an LF, the first included,
  // and the block as whole lines is the block with an LF in front. A find after other text is
  // searched from behind that LF, which is not the content's.
  const std::string normal = "\n" + NormalizeLines(content);
  const std::string normalBlock = NormalizeLines(block);
  DuplicateFind find;
  std::size_t linesBefore = 0;  // the LFs before the find, the one put in front included
  if (const std::size_t whole = TextSearcher("\n" + normalBlock).Find(normal);
      whole != TextSearcher::npos) {
    linesBefore = static_cast<std::size_t>(
        std::count(normal.begin(), normal.begin() + static_cast<std::ptrdiff_t>(whole) + 1, '\n'));
  } else if (const std::size_t inLine = normalBlock.empty()
                                             ? TextSearcher::npos
                                             : TextSearcher(normalBlock).Find(normal, 1);
             inLine != TextSearcher::npos) {
    find.afterOtherText = true;
    linesBefore = static_cast<std::size_t>(
        std::count(normal.begin(), normal.begin() + static_cast<std::ptrdiff_t>(inLine), '\n'));
  } else {
    return find;
  }
  find.line = linesBefore;
  find.lineText = std::string(TrimSpacesAndTabs(LineOf(content, find.line)));
  return find;
}
