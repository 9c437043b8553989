#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "search/TabPlaces.h"

/// What the duplicate test learns of a text that changes during a run, kept because the text
/// would otherwise be examined again for each statement: where its tabs stand, and, where a line
/// holds one between other characters, its normal form. Each is valid for the version of the
/// text beside it (the holder's count of changes, which every change raises); a change that
/// knows what it adds carries the tab places over to the new version.
struct KnownForms {
  TabPlaces tabs = TabPlaces::kNone;
  std::int32_t tabsOf = -1;
  std::string normalForm;
  std::int32_t normalFormOf = -1;

  /// The tab places of `text`, which is version `version`: found when not known for it.
  TabPlaces TabsOf(std::string_view text, std::int32_t version);

  /// The normal form of `text`, which is version `version`: made when not known for it.
  const std::string& NormalFormOf(std::string_view text, std::int32_t version);

  /// Whether the tab places of version `version` are known.
  bool TabsKnownAt(std::int32_t version) const { return tabsOf == version; }

  /// The tab places of version `version`, known without a look at the text.
  void CarryTabs(TabPlaces places, std::int32_t version) {
    tabs = places;
    tabsOf = version;
  }

  /// Forgets everything: the versions count from the start again.
  void Forget() {
    tabsOf = -1;
    normalFormOf = -1;
  }
};
