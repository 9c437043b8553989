#include "variables/QtSettingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "interpreter/ScriptError.h"
#include "interpreter/PathNames.h"
#include "qt/QtText.h"

namespace {

// QSettings takes "/" as a group separator and folds "//" into one, so #a/b# and #a//b# would
// meet in one entry. Escaping "/" (and "%", to keep the escape unambiguous) keeps every name
// apart; names without either character are stored as they are. A byte that is not part of
// valid UTF-8 is written the same way (%E9), since an INI key can only hold text.
QString EscapedPart(const std::string& part) {
  std::string escaped;
  escaped.reserve(part.size());
  for (const char c : part) {
    if (c == '%') {
      escaped += "%25";
    } else if (c == '/') {
      escaped += "%2F";
    } else {
      escaped += c;
    }
  }
  const QString text = ToQt(escaped);
  QString key;
  key.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= 0xDC80 && u <= 0xDCFF) {
      key += QStringLiteral("%%1").arg(u - 0xDC00, 2, 16, QLatin1Char('0')).toUpper();
    } else {
      key += c;
    }
  }
  return key;
}

// A value as the settings file holds it: readable text when it is valid UTF-8, else its bytes
// as they are (QSettings writes them as @ByteArray), so that no byte is lost.
QVariant StoredValue(const std::string& value) {
  const QString text = ToQt(value);
  for (const QChar c : text) {
    if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF) {
      return QByteArray(value.data(), static_cast<qsizetype>(value.size()));
    }
  }
  return text;
}

QString KeyOf(const std::string& section, const std::string& key) {
  return EscapedPart(section) + QLatin1Char('/') + EscapedPart(key);
}

[[noreturn]] void RaiseSettingsError(const std::string& description, int err) {
  throw PlatformError("Settings", description, err);
}

// The name an unparsable file is kept under: its own with the date and time, and a number when
// one of that name exists already. Empty when none could be given.
std::string SetAside(const std::string& path) {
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

// The lock of the settings file between programs, held from the read of a write to its end:
// QSettings merges its changes into the file as it finds it, but it can miss a change that
// another program made in the same millisecond, and lose that program's values. A read holds
// it shared: QSettings reads the text and then the file's size and time, and a write between
// the two would leave it holding old values under the new file's stamp, which its next write
// would then put back. The kernel ends the lock with the process, however it ends.
class SettingsFileLock {
 public:
  enum class Kind { kWrite, kRead };
  explicit SettingsFileLock(const std::string& settingsPath, Kind kind = Kind::kWrite) {
    const std::string folder =
        FolderOfPath(settingsPath, kSystemSeparators).value_or(settingsPath);
    struct stat st {};
    if (kind == Kind::kWrite && ::stat(folder.c_str(), &st) != 0) {
      // For its owner alone, as the settings file is.
      QDir().mkpath(QFileInfo(QFile::decodeName(folder.c_str())).path());
      ::mkdir(folder.c_str(), 0700);
    }
    // The settings folder itself is locked: no file is added beside the settings.
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Without the folder the write fails on its own.
    const int operation = kind == Kind::kWrite ? LOCK_EX : LOCK_SH;
    while (fd_ >= 0 && ::flock(fd_, operation) != 0 && errno == EINTR) {
    }
  }
  ~SettingsFileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  SettingsFileLock(const SettingsFileLock&) = delete;
  SettingsFileLock& operator=(const SettingsFileLock&) = delete;

 private:
  int fd_ = -1;
};

// Qt tells that another program changed a settings file by its size and its modification time
// in milliseconds, and the file system's clock moves in steps of a few milliseconds: two writes
// close together can leave the same size and time, and a program that read the file before the
// second would then write over it unseen. So each write moves the time on past the one before.
void MoveModificationTimeOn(const std::string& path, const struct stat& before) {
  const auto millis = [](const timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
  };
  struct stat after {};
  if (::stat(path.c_str(), &after) != 0 || millis(after.st_mtim) > millis(before.st_mtim)) return;
  const long long next = millis(before.st_mtim) + 1;
  timespec times[2] = {};
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(next / 1000);
  times[1].tv_nsec = static_cast<long>(next % 1000) * 1000000;
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

}  // namespace

QtSettingsStore::QtSettingsStore(Mode mode) : mode_(mode) {}

QtSettingsStore::~QtSettingsStore() = default;

void QtSettingsStore::SetNoticeHandler(std::function<void(const std::string&)> handler) {
  onNotice_ = std::move(handler);
}

std::string QtSettingsStore::FilePath() const {
  // QSettings reads its files as soon as it is made, and it tells its user folder (which tests
  // and QSettings::setPath may change) only through one it has made: a name that no file has
  // shows the folder without reading anything.
  const QSettings probe(QSettings::NativeFormat, QSettings::UserScope, ".patchloom-probe",
                        ".patchloom-probe");
  const QString folder = QFileInfo(probe.fileName()).dir().absolutePath();
  return PathBytes(QFileInfo(folder).dir().absolutePath() + "/Patchloom/Patchloom.conf");
}

void QtSettingsStore::Check() {
  const std::string path = FilePath();
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 ? !S_ISREG(st.st_mode) : errno == ELOOP) {
    // Opening a FIFO waits for a writer and a device is no place for settings; replacing either
    // would lose what the user put there.
    RaiseSettingsError("Settings file is not a regular file (" + path + ")", 0);
  }
}

std::unique_ptr<QSettings> QtSettingsStore::Open(bool forWriting) {
  Check();
  const std::string path = FilePath();
  // Read as empty for the rest of the run, whatever Qt still holds of it.
  if (mode_ == Mode::kReadOnly && ignoredUnreadable_ == path) return nullptr;
  const auto create = [&] {
    // Made before QSettings writes it: QSettings keeps the mode of an existing file but makes a
    // new one readable by everyone, and remembered values may hold passwords.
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
  };
  if (forWriting) create();

  const QString qtPath = QFile::decodeName(path.c_str());
  auto settings = std::make_unique<QSettings>(qtPath, QSettings::IniFormat);
  // Each section is parsed at its first look-up, and only then is its format error known.
  settings->allKeys();
  if (settings->status() != QSettings::FormatError) return settings;
  settings.reset();

  if (mode_ == Mode::kReadOnly) {
    if (onNotice_) {
      onNotice_("The settings file " + path +
                " cannot be read; this run uses no remembered values and leaves it as it is.");
    }
    ignoredUnreadable_ = path;
    return nullptr;
  }
  const std::string kept = SetAside(path);
  if (kept.empty()) {
    RaiseSettingsError("Settings file cannot be read nor set aside (" + path + ")", errno);
  }
  if (onNotice_) {
    onNotice_("The settings file " + path + " could not be read. It was kept as " + kept +
              " and the settings start afresh.");
  }
  if (forWriting) create();
  return std::make_unique<QSettings>(qtPath, QSettings::IniFormat);
}

std::string QtSettingsStore::Read(const std::string& section, const std::string& key,
                                  const std::string& defaultValue) {
  const SettingsFileLock lock(FilePath(), SettingsFileLock::Kind::kRead);
  const std::unique_ptr<QSettings> settings = Open(false);
  if (!settings) return defaultValue;
  const QVariant value = settings->value(KeyOf(section, key));
  // An entry stored empty is valid and reads as "", which callers tell apart from a missing one.
  if (!value.isValid()) return defaultValue;
  if (value.typeId() == QMetaType::QByteArray) return value.toByteArray().toStdString();
  return FromQt(value.toString());
}

void QtSettingsStore::Write(const std::string& section, const std::string& key,
                            const std::string& value) {
  WriteAll(section, {{key, value}});
}

void QtSettingsStore::WriteAll(const std::string& section,
                               const std::vector<SettingEntry>& entries) {
  if (entries.empty()) return;
  const std::string& key = entries.front().first;
  const std::string file = FilePath();
  if (mode_ == Mode::kReadOnly) {
    RaiseSettingsError("Storing the setting " + section + "\\" + key + " failed (" + file + ")", 0);
  }
  const SettingsFileLock lock(file);
  struct stat before {};
  const bool existed = ::stat(file.c_str(), &before) == 0;
  const std::unique_ptr<QSettings> settings = Open(true);
  for (const auto& [key, value] : entries) {
    settings->setValue(KeyOf(section, key), StoredValue(value));
  }
  settings->sync();
  if (existed) MoveModificationTimeOn(file, before);
  if (settings->status() != QSettings::NoError) {
    RaiseSettingsError("Storing the setting " + section + "\\" + key + " failed (" + file + ")",
                       static_cast<std::int32_t>(settings->status()));
  }
}
