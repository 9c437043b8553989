// The Config.inc search on any file content: it finds a connection string or says why not.
#include <cstdint>
#include <string>

#include "database/ConnStrSearcher.h"
#include "support/FuzzCheck.h"
#include "support/MemoryFileSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryFileSystem fs;
  fs.Put("/p/Config.inc", std::string(reinterpret_cast<const char*>(data), size));
  const ConnStrSearch search = SearchConnStr(fs, "/p");
  FUZZ_CHECK(!search.text.empty(), "an empty connection string or message");
  if (!search.found) {
    FUZZ_CHECK(search.text ==
                   "File ( /p/Config.inc ) does not contain STR_DB_PATH or STR_CONNECTION_STRING",
               "the only failure of a readable file");
  }
  return 0;
}
