// The searches in target files against the rules written out plainly: the text search finds
// what std::string::find finds, the normal form is made line by line as the rule says, and the
// duplicate test finds the block's normal form in the content's exactly when the plain search
// of the two normal forms does, whether the content holds tabs or not. Each input is also tried
// repeated, so that the 64-byte steps of the searches and of the normal form take part.
#include <cstdint>
#include <string>

#include "support/FuzzCheck.h"
#include "support/FuzzInput.h"
#include "support/NormalFormRule.h"
#include "targets/InsertCommand.h"
#include "targets/TextSearch.h"

namespace {

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

void Check(const std::string& pattern, const std::string& text, const std::string& block) {
  if (!pattern.empty()) {
    const TextSearcher searcher(pattern);
    for (const std::size_t from : {std::size_t{0}, text.size() / 3, text.size() / 2}) {
      FUZZ_CHECK(searcher.Find(text, from) == text.find(pattern, from), "search differs");
    }
  }
  const std::string normalText = NormalFormByTheRule(text);
  FUZZ_CHECK(NormalizeLines(text) == normalText, "normal form differs");
  const std::string normalBlock = NormalFormByTheRule(block);
  const bool expected = normalBlock.empty() ? !normalText.empty()
                                            : normalText.find(normalBlock) != std::string::npos;
  FUZZ_CHECK(IsDuplicate(text, block) == expected, "duplicate test differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = SplitFuzzInput(data, size, 3);
  Check(parts[0], parts[1], parts[2]);
  Check(parts[0], Repeated(parts[1], 40), Repeated(parts[2], 3));
  return 0;
}
