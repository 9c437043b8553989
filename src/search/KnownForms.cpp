/*
 * Recomputes a result only when the version differs from the stored one; the text itself is not
 * compared, so versions must match texts.
 */
#include "search/KnownForms.h"

#include "search/NormalForm.h"

TabPlaces KnownForms::TabsOf(std::string_view text, std::int32_t version) {
  if (tabsOf != version) CarryTabs(FindTabPlaces(text), version);
  return tabs;
}

const std::string& KnownForms::NormalFormOf(std::string_view text, std::int32_t version) {
  if (normalFormOf != version) {
    NormalizeLinesInto(text, normalForm);
    normalFormOf = version;
  }
  return normalForm;
}
