#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interpreter/SettingsStore.h"

class QSettings;

/// The settings store in the file Patchloom/Patchloom.conf of the user's settings folder (the
/// folder of QSettings' native user scope: $XDG_CONFIG_HOME, or ~/.config), in the native INI
/// format with the section as the group. Every byte of a section, key or value comes back as
/// written. The file is created for its owner only. Something else than a regular file in its
/// place (after links) is never opened nor replaced; a file that cannot be parsed is set aside
/// and the store starts afresh. Needs a QCoreApplication.
class QtSettingsStore : public SettingsStore {
 public:
  enum class Mode {
    kReadWrite,  // the store of a normal run
    kReadOnly,   // nothing on disk is changed: no file is written, created or set aside
  };

  explicit QtSettingsStore(Mode mode = Mode::kReadWrite);
  ~QtSettingsStore() override;

  /// Called with a notice for the user when the settings file cannot be parsed: once for each
  /// such file. In kReadWrite the file was kept as Patchloom.conf.unreadable-DATE and the store
  /// started afresh; in kReadOnly it is left as it is and read as empty.
  void SetNoticeHandler(std::function<void(const std::string&)> handler);

  /// The path of the settings file.
  std::string FilePath() const;

  /// Checks the settings file now, as every Read and Write does first. Raises PlatformError
  /// (source "Settings") "Settings file is not a regular file (%s)" when a folder, a FIFO, a
  /// device or a loop of links stands in its place.
  void Check();

  /// Raises what Check raises.
  std::string Read(const std::string& section, const std::string& key,
                   const std::string& defaultValue) override;

  /// Raises what Check raises, and PlatformError (source "Settings") "Storing the setting
  /// Section\Key failed (%s)" when the store cannot be written.
  void Write(const std::string& section, const std::string& key,
             const std::string& value) override;

  /// As Write, with one write of the file for all entries; a failure names the first entry.
  void WriteAll(const std::string& section, const std::vector<SettingEntry>& entries) override;

 private:
  /// The settings over the file, checked and, for writing, created for its owner first; nullptr
  /// when there is nothing to read.
  std::unique_ptr<QSettings> Open(bool forWriting);

  Mode mode_;
  std::function<void(const std::string&)> onNotice_;
  std::string ignoredUnreadable_;  // kReadOnly: the unparsable file already reported
};
