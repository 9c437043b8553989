// The settings file on Windows: an INI file in the user's %APPDATA%, with the same sections and
// keys as on Linux (an INI file rather than the registry, so that the escaping of names and the
// bytes of values that are not UTF-8 stay exactly as they are everywhere).
#include <windows.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>
#include <ctime>

#include "interpreter/PathNames.h"
#include "interpreter/Win32Files.h"
#include "qt/QtText.h"
#include "variables/SettingsFile.h"

std::string SettingsFilePath() {
  // As on Linux: the folder QSettings keeps INI files of the user in, learnt from a probe that
  // reads nothing (%APPDATA% unless QSettings::setPath moved it).
  const QSettings probe(QSettings::IniFormat, QSettings::UserScope, ".patchloom-probe",
                        ".patchloom-probe");
  const QString folder = QFileInfo(probe.fileName()).dir().absolutePath();
  return PathBytes(QFileInfo(folder).dir().absolutePath() + "/Patchloom/Patchloom.ini");
}

namespace {

std::wstring FolderOf(const std::string& path) {
  return LongWidePath(FolderOfPath(path, kEitherSlash).value_or(path));
}

}  // namespace

bool SettingsPathIsNotRegular(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(LongWidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0;
}

void CreatePrivateSettingsFile(const std::string& path) {
  // The user's AppData folder is the user's own: what is made in it inherits that.
  QDir().mkpath(QFileInfo(QtPath(path)).path());
  const HANDLE file = OpenWide(LongWidePath(path), GENERIC_WRITE, OPEN_ALWAYS,
                               FILE_FLAG_OPEN_REPARSE_POINT);
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
}

std::string SetAsideSettingsFile(const std::string& path) {
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_s(&local, &now);
  std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + ".unreadable-" + date;
  for (int n = 1; n < 100; ++n) {
    const std::string kept = n == 1 ? base : base + "-" + std::to_string(n);
    // Without MOVEFILE_REPLACE_EXISTING: never over another kept file.
    if (::MoveFileExW(LongWidePath(path).c_str(), LongWidePath(kept).c_str(),
                      MOVEFILE_WRITE_THROUGH)) {
      return kept;
    }
    if (::GetLastError() != ERROR_ALREADY_EXISTS && ::GetLastError() != ERROR_FILE_EXISTS) {
      errno = ErrnoFromWin32(::GetLastError());
      break;
    }
  }
  return "";
}

SettingsFileLock::SettingsFileLock(const std::string& settingsPath, Kind kind) {
  if (kind == Kind::kWrite) QDir().mkpath(QFileInfo(QtPath(settingsPath)).path());
  // A file of its own beside the settings, as a folder's handle takes no byte-range lock; not
  // Patchloom.ini.lock, the name of the lock file QSettings takes while it writes.
  const std::wstring lockPath = FolderOf(settingsPath) + L"\\Patchloom.turn";
  const HANDLE file = OpenWide(lockPath, GENERIC_READ | GENERIC_WRITE,
                               kind == Kind::kWrite ? OPEN_ALWAYS : OPEN_EXISTING, 0);
  if (file == INVALID_HANDLE_VALUE) return;  // without the folder the write fails on its own
  OVERLAPPED where{};
  if (!::LockFileEx(file, kind == Kind::kWrite ? LOCKFILE_EXCLUSIVE_LOCK : 0, 0, 1, 0, &where)) {
    ::CloseHandle(file);
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

SettingsFileLock::~SettingsFileLock() {
  if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

namespace {

std::int64_t MillisOf(const FILETIME& time) {
  ULARGE_INTEGER steps;
  steps.LowPart = time.dwLowDateTime;
  steps.HighPart = time.dwHighDateTime;
  return static_cast<std::int64_t>(steps.QuadPart / 10000);
}

}  // namespace

std::optional<std::int64_t> SettingsFileMillis(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(LongWidePath(path).c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  return MillisOf(data.ftLastWriteTime);
}

void MoveSettingsTimeOn(const std::string& path, std::int64_t before) {
  const std::optional<std::int64_t> after = SettingsFileMillis(path);
  if (!after || *after > before) return;
  const HANDLE file = OpenWide(LongWidePath(path), FILE_WRITE_ATTRIBUTES, OPEN_EXISTING, 0);
  if (file == INVALID_HANDLE_VALUE) return;
  ULARGE_INTEGER steps;
  steps.QuadPart = static_cast<std::uint64_t>(before + 1) * 10000;
  FILETIME next{steps.LowPart, steps.HighPart};
  ::SetFileTime(file, nullptr, nullptr, &next);
  ::CloseHandle(file);
}
