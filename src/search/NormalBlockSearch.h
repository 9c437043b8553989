#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "search/NormalForm.h"
#include "search/TabFreeBlockSearch.h"
#include "search/TabPlaces.h"
#include "search/TextSearch.h"

/// The duplicate test (ContainsBlockByTheRule in NormalFormRule.h is its rule): whether the
/// normal form of `block` occurs in that of `content`. Searched in the content itself where its
/// tabs, if any, stand only at the edges of lines (`tabs`, FindTabPlaces of the content), else
/// in its normal form, which `normalContent()` gives (made once, where it is needed at all).
template <typename NormalContent>
bool ContainsNormalBlock(std::string_view content, TabPlaces tabs, std::string_view block,
                         NormalContent normalContent) {
  const std::string normalBlock = NormalizeLines(block);
  if (normalBlock.empty()) return !normalContent().empty();
  if (normalBlock.find_first_not_of('\n') != std::string::npos) {
    if (const std::optional<bool> found = FindNormalBlockInText(content, normalBlock, tabs)) {
      return *found;
    }
  }
  return TextSearcher(normalBlock).Find(normalContent()) != TextSearcher::npos;
}
