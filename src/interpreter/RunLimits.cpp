#include "interpreter/RunLimits.h"

#include <string>

#include "interpreter/Run.h"
#include "interpreter/ScriptError.h"
#include "interpreter/SettingsStore.h"

namespace {

// The option when the front end gave one, else the setting, else no limit.
std::size_t ReadLimit(Run& run, const std::optional<std::size_t>& option, const char* key,
                      const char* unit) {
  if (option) return *option;
  const std::string stored = run.settings().Read(kLimitsSection, key, "");
  if (stored.empty()) return 0;
  const std::optional<std::size_t> limit = ParseLengthLimit(stored);
  if (!limit) {
    RaiseScriptError("Gen", "The setting " + std::string(key) + " in the section " +
                                kLimitsSection + " ( " + stored + " ) is not a number of " +
                                unit + " (0 for no limit)");
  }
  return *limit;
}

}  // namespace

std::optional<std::size_t> ParseLengthLimit(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') + 1 - first);
  // 18 digits cannot overflow, and no file comes near that many bytes.
  if (text.size() > 18) return std::nullopt;
  std::size_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

std::size_t ReadMaxTargetFileLength(Run& run) {
  return ReadLimit(run, run.options.maxTargetFileLength, kMaxTargetFileLengthKey, "characters");
}

std::size_t ReadMaxPlaceholders(Run& run) {
  return ReadLimit(run, run.options.maxPlaceholders, kMaxPlaceholdersKey, "placeholders");
}
