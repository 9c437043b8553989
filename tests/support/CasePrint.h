#pragma once

#include <gtest/gtest.h>

#include <string>

/// A case field as a failure shows it: quoted, with line ends and other control bytes escaped
/// (gtest's string printing), or "none" for a null text. Case structs give gtest a PrintTo built
/// of these; without one a failing case is shown as the raw bytes of the struct.
inline std::string CaseText(const char* text) {
  return text == nullptr ? "none" : ::testing::PrintToString(std::string(text));
}
inline std::string CaseText(const std::string& text) { return ::testing::PrintToString(text); }
