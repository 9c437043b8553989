#include "variables/QtSettingsStore.h"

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
#include "variables/SettingsFile.h"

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

}  // namespace

QtSettingsStore::QtSettingsStore(Mode mode) : mode_(mode) {}

QtSettingsStore::~QtSettingsStore() = default;

void QtSettingsStore::SetNoticeHandler(std::function<void(const std::string&)> handler) {
  onNotice_ = std::move(handler);
}

std::string QtSettingsStore::FilePath() const { return SettingsFilePath(); }

void QtSettingsStore::Check() {
  const std::string path = FilePath();
  if (SettingsPathIsNotRegular(path)) {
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
  // Made before QSettings writes it: QSettings keeps the mode of an existing file but makes a
  // new one readable by everyone, and remembered values may hold passwords.
  const auto create = [&] { CreatePrivateSettingsFile(path); };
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
  const std::string kept = SetAsideSettingsFile(path);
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
  const std::optional<std::int64_t> before = SettingsFileMillis(file);
  const std::unique_ptr<QSettings> settings = Open(true);
  for (const auto& [key, value] : entries) {
    settings->setValue(KeyOf(section, key), StoredValue(value));
  }
  settings->sync();
  if (before) MoveSettingsTimeOn(file, *before);
  if (settings->status() != QSettings::NoError) {
    RaiseSettingsError("Storing the setting " + section + "\\" + key + " failed (" + file + ")",
                       static_cast<std::int32_t>(settings->status()));
  }
}
