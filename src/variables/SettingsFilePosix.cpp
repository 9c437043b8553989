#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "interpreter/PathNames.h"
#include "qt/QtText.h"
#include "variables/SettingsFile.h"

std::string SettingsFilePath() {
  // QSettings reads its files as soon as it is made, and it tells its user folder (which tests
  // and QSettings::setPath may change) only through one it has made: a name that no file has
  // shows the folder without reading anything.
  const QSettings probe(QSettings::NativeFormat, QSettings::UserScope, ".patchloom-probe",
                        ".patchloom-probe");
  const QString folder = QFileInfo(probe.fileName()).dir().absolutePath();
  return PathBytes(QFileInfo(folder).dir().absolutePath() + "/Patchloom/Patchloom.conf");
}

bool SettingsPathIsNotRegular(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? !S_ISREG(st.st_mode) : errno == ELOOP;
}

void CreatePrivateSettingsFile(const std::string& path) {
  const std::string folder = FolderOfPath(path, kSystemSeparators).value_or(path);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) {
    QDir().mkpath(QFileInfo(QFile::decodeName(folder.c_str())).path());
    ::mkdir(folder.c_str(), 0700);
  }
  // Not blocking, should a FIFO have taken the file's place since the check.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) {
    ::fchmod(fd, 0600);
    ::close(fd);
  }
}

std::string SetAsideSettingsFile(const std::string& path) {
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  ::localtime_r(&now, &local);
  std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + ".unreadable-" + date;
  for (int n = 1; n < 100; ++n) {
    const std::string kept = n == 1 ? base : base + "-" + std::to_string(n);
    // Never over another kept file: a second bad file in the same second gets a number.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0) {
      return kept;
    }
    if (errno != EEXIST) break;
  }
  return "";
}

SettingsFileLock::SettingsFileLock(const std::string& settingsPath, Kind kind) {
  const std::string folder = FolderOfPath(settingsPath, kSystemSeparators).value_or(settingsPath);
  struct stat st {};
  if (kind == Kind::kWrite && ::stat(folder.c_str(), &st) != 0) {
    // For its owner alone, as the settings file is.
    QDir().mkpath(QFileInfo(QFile::decodeName(folder.c_str())).path());
    ::mkdir(folder.c_str(), 0700);
  }
  // The settings folder itself is locked: no file is added beside the settings.
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Without the folder the write fails on its own.
  const int operation = kind == Kind::kWrite ? LOCK_EX : LOCK_SH;
  while (fd >= 0 && ::flock(fd, operation) != 0 && errno == EINTR) {
  }
  handle_ = fd;
}

SettingsFileLock::~SettingsFileLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

namespace {

long long Millis(const timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

std::optional<std::int64_t> SettingsFileMillis(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return Millis(st.st_mtim);
}

void MoveSettingsTimeOn(const std::string& path, std::int64_t before) {
  // The file system's clock moves in steps of a few milliseconds: two writes close together can
  // leave the same size and time, and a program that read the file before the second would then
  // write over it unseen. So each write moves the time on past the one before.
  struct stat after {};
  if (::stat(path.c_str(), &after) != 0 || Millis(after.st_mtim) > before) return;
  const long long next = before + 1;
  timespec times[2] = {};
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(next / 1000);
  times[1].tv_nsec = static_cast<long>(next % 1000) * 1000000;
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}
