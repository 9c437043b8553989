#pragma once

#include <string>

#include "interpreter/SettingsStore.h"

/// Where the settings store keeps one setting: its section and its key.
struct SettingKey {
  const char* section;
  const char* key;
};

// The settings of the programs and of the run, in one table: both programs share one settings
// file, so each name is written once, here. A command's own settings stand beside the command
// (AddField's in database/AddFieldState.h, Insert's in targets/TargetFileOptions.h). README.md
// and docs/ tell users of them.

/// The command file path last chosen with Select, and the root path (the window).
inline constexpr SettingKey kCmdFilePathSetting{"CmdFilePath", "Path"};
inline constexpr SettingKey kRootPathSetting{"RootPath", "Path"};

/// Whether the window shows the files a run is about to write first: "1" or "0".
inline constexpr SettingKey kReviewBeforeWritingSetting{"Review", "BeforeWriting"};

/// What the commit does with a file that has other hard links: "keep" or "split" (the default).
inline constexpr SettingKey kHardLinksSetting{"Commit", "HardLinks"};

/// How many backups of one root are kept, and the most bytes all backups hold together.
inline constexpr SettingKey kBackupsKeepSetting{"Backups", "Keep"};
inline constexpr SettingKey kBackupsMaxSizeSetting{"Backups", "MaxSize"};

/// The size limits of a run (RunLimits.h); 0 or none for no limit.
inline constexpr SettingKey kMaxTargetFileLengthSetting{"Limits", "MaxTargetFileLength"};
inline constexpr SettingKey kMaxPlaceholdersSetting{"Limits", "MaxPlaceholders"};

/// The most target files one run may load and the most lines one command file may hold; 0 or
/// none for no limit.
inline constexpr SettingKey kMaxTargetFilesSetting{"Limits", "MaxTargetFiles"};
inline constexpr SettingKey kMaxCommandLinesSetting{"Limits", "MaxCommandLines"};

/// The largest file a run reads, in bytes (1 GiB when not set; never more).
inline constexpr SettingKey kMaxFileSizeSetting{"Limits", "MaxFileSize"};

/// The validators of the files a run is about to write: each key of the section a file
/// extension in lower case ("php"), its value the command ("php -l %s"); and how long each may
/// run, in seconds (30 when not set).
inline constexpr const char* kValidateSection = "Validate";
inline constexpr SettingKey kValidateTimeoutSetting{"Validate", "TimeoutSeconds"};

/// The section of the values remembered from the variable lists: each key is a variable's name,
/// "#" included.
inline constexpr const char* kVariablesSection = "Variables";

/// The stored text of the setting, or `defaultValue` when there is none.
inline std::string ReadSetting(SettingsStore& store, const SettingKey& setting,
                               const std::string& defaultValue) {
  return store.Read(setting.section, setting.key, defaultValue);
}

/// Stores the text of the setting at once.
inline void WriteSetting(SettingsStore& store, const SettingKey& setting,
                         const std::string& value) {
  store.Write(setting.section, setting.key, value);
}
