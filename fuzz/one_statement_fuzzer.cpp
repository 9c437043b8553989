// The one-statement check on any SQL text: a text without ";" is one statement in every
// dialect, and the check raises exactly when the test says no or the text holds a NUL.
#include <cstdint>
#include <string>

#include "database/SqlText.h"
#include "interpreter/ScriptError.h"
#include "support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string sql(reinterpret_cast<const char*>(data), size);
  const bool one = HoldsOneStatement(sql);
  if (sql.find(';') == std::string::npos) FUZZ_CHECK(one, "no separator, yet two statements");
  bool raised = false;
  try {
    CheckSingleStatement(sql);
  } catch (const PlatformError&) {
    raised = true;
  }
  FUZZ_CHECK(raised == (!one || sql.find('\0') != std::string::npos), "check and test disagree");
  return 0;
}
