/*
 * Works out the limits a run is held to, each from its option first, then its stored setting, then
 * a default. ExecCmdFile calls the readers at the start of a run, so a malformed setting that is
 * consulted ends the run before its first statement. Four limits share ReadLimit, where 0 means no
 * limit; the file size is read separately because it always has a ceiling.
 */
#include "interpreter/RunLimits.h"

#include <string>

#include "interpreter/Blanks.h"
#include "interpreter/Numbers.h"
#include "interpreter/Run.h"
#include "interpreter/ScriptError.h"
#include "interpreter/SettingsKeys.h"
#include "interpreter/TextFile.h"

namespace {

// Keeps a parsed value below 10^18, which a 64-bit std::size_t holds without overflow. Leading
// zeros count as digits too.
constexpr std::size_t kMostLimitDigits = 18;

// The option when the front end gave one, else the setting, else no limit.
std::size_t ReadLimit(Run& run, const std::optional<std::size_t>& option,
                      const SettingKey& setting, const char* unit) {
  // An option of 0 counts as given: it lifts the limit, and the stored setting is not read, so a
  // malformed one cannot fail the run.
  if (option) return *option;
  const std::string stored = ReadSetting(run.settings(), setting, "");
  if (stored.empty()) return 0;
  const std::optional<std::size_t> limit = ParseLengthLimit(stored);
  if (!limit) {
    RaiseScriptError("Gen", "The setting " + std::string(setting.key) + " in the section " +
                                setting.section + " ( " + stored + " ) is not a number of " +
                                unit + " (0 for no limit)");
  }
  return *limit;
}

}  // namespace

std::optional<std::size_t> ParseLengthLimit(std::string_view text) {
  const std::string_view digits = TrimSpaces(text);
  // No file comes near a number of 19 digits.
  if (digits.size() > kMostLimitDigits) return std::nullopt;
  return ParseDigits<std::size_t>(digits);
}

std::size_t ReadMaxTargetFileLength(Run& run) {
  return ReadLimit(run, run.options.maxTargetFileLength, kMaxTargetFileLengthSetting, "characters");
}

std::size_t ReadMaxPlaceholders(Run& run) {
  return ReadLimit(run, run.options.maxPlaceholders, kMaxPlaceholdersSetting, "placeholders");
}

std::size_t ReadMaxTargetFiles(Run& run) {
  return ReadLimit(run, run.options.maxTargetFiles, kMaxTargetFilesSetting, "target files");
}

std::uint64_t ReadMaxFileSize(Run& run) {
  if (run.options.maxFileSize) return *run.options.maxFileSize;
  const std::string stored = ReadSetting(run.settings(), kMaxFileSizeSetting, "");
  if (stored.empty()) return kMaxTextFileBytes;
  const std::optional<std::size_t> limit = ParseLengthLimit(stored);
  // 0 is refused here instead of meaning no limit; kMaxTextFileBytes itself still passes.
  if (!limit || *limit == 0 || *limit > kMaxTextFileBytes) {
    RaiseScriptError("Gen", "The setting " + std::string(kMaxFileSizeSetting.key) +
                                " in the section " + kMaxFileSizeSetting.section + " ( " + stored +
                                " ) is not a number of bytes from 1 to " +
                                std::to_string(kMaxTextFileBytes));
  }
  return *limit;
}

std::size_t ReadMaxCommandLines(Run& run) {
  return ReadLimit(run, run.options.maxCommandLines, kMaxCommandLinesSetting, "lines");
}
