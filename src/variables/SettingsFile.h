#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the settings store asks of the system about its one file, apart from what QSettings does
// with it: where it lives, how programs take turns on it, how a new one is made private, and
// how an unreadable one is kept. One implementation per platform.

/// The settings file's path: Patchloom/Patchloom.conf in the folder where QSettings keeps a
/// user's files (the XDG config folder on Linux), Patchloom\Patchloom.ini in %APPDATA% on
/// Windows. QSettings::setPath (as tests use it) moves it.
std::string SettingsFilePath();

/// Whether something that is not a regular file stands at the path (a folder, a FIFO, a device,
/// a loop of links): such a thing is never read nor replaced.
bool SettingsPathIsNotRegular(const std::string& path);

/// Creates the file (and its folder) readable by its owner only, before QSettings writes it;
/// nothing happens to one that exists.
void CreatePrivateSettingsFile(const std::string& path);

/// Moves the unreadable file aside to a name with the date and time (and a number where that
/// name is taken), never over another. The new name, or "" when none could be given.
std::string SetAsideSettingsFile(const std::string& path);

/// The file's modification time in milliseconds; nullopt when there is no file.
std::optional<std::int64_t> SettingsFileMillis(const std::string& path);

/// Moves the file's modification time on past `before` (milliseconds) when a write left it
/// there: Qt tells another program's change by size and time in milliseconds.
void MoveSettingsTimeOn(const std::string& path, std::int64_t before);

/// The lock of the settings file between programs, held from the read of a write to its end:
/// QSettings merges its changes into the file as it finds it, but it can miss a change that
/// another program made in the same millisecond, and lose that program's values. A read holds
/// it shared: QSettings reads the text and then the file's size and time, and a write between
/// the two would leave it holding old values under the new file's stamp, which its next write
/// would then put back. The system ends the lock with the process, however it ends.
class SettingsFileLock {
 public:
  enum class Kind { kWrite, kRead };
  explicit SettingsFileLock(const std::string& settingsPath, Kind kind = Kind::kWrite);
  ~SettingsFileLock();
  SettingsFileLock(const SettingsFileLock&) = delete;
  SettingsFileLock& operator=(const SettingsFileLock&) = delete;

 private:
  std::intptr_t handle_ = -1;  // a descriptor, or a HANDLE on Windows
};
