// Connection strings: the parser, the engine choice and the hiding of passwords. The parts lie in
// order inside the text, and no password is left in a text after it has been hidden.
#include <cstdint>
#include <string>

#include "database/ConnectionString.h"
#include "interpreter/ScriptError.h"
#include "support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    std::size_t previousEnd = 0;
    for (const ConnStrPart& part : ParseConnStr(text)) {
      FUZZ_CHECK(part.begin >= previousEnd && part.begin < part.end && part.end <= text.size(),
                 "part outside the text or out of order");
      FUZZ_CHECK(part.valueBegin >= part.begin && part.valueBegin <= part.valueEnd &&
                     part.valueEnd <= part.end,
                 "value outside its part");
      FUZZ_CHECK(!part.key.empty(), "part without a key");
      previousEnd = part.end;
    }
  } catch (const PlatformError&) {
  }
  try {
    const DbTarget target = ResolveConnStr(text);
    const std::string hidden = HideSecrets(text, target.secrets);
    for (const std::string& secret : target.secrets) {
      // "***" itself could spell a secret made of stars.
      if (secret.empty() || secret.find('*') != std::string::npos) continue;
      FUZZ_CHECK(hidden.find(secret) == std::string::npos, "a password left visible");
    }
  } catch (const PlatformError&) {
  }
  return 0;
}
