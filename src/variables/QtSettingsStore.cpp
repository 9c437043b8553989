#include "variables/QtSettingsStore.h"

#include <QFile>
#include <QSettings>
#include <QString>

#include "ui/QtText.h"
#include "interpreter/ScriptError.h"

namespace {

// QSettings takes "/" as a group separator and folds "//" into one, so #a/b# and #a//b# would
// meet in one entry. Escaping "/" (and "%", to keep the escape unambiguous) keeps every name
// apart; names without either character are stored as they are.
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
  return ToQt(escaped);
}

QString KeyOf(const std::string& section, const std::string& key) {
  return EscapedPart(section) + QLatin1Char('/') + EscapedPart(key);
}

}  // namespace

std::string QtSettingsStore::Read(const std::string& section, const std::string& key,
                                  const std::string& defaultValue) {
  QSettings settings("Patchloom", "Patchloom");
  const QVariant value = settings.value(KeyOf(section, key));
  // An entry stored empty is valid and reads as "", which callers tell apart from a missing one.
  if (!value.isValid()) return defaultValue;
  return FromQt(value.toString());
}

void QtSettingsStore::Write(const std::string& section, const std::string& key,
                            const std::string& value) {
  QSettings settings("Patchloom", "Patchloom");
  settings.setValue(KeyOf(section, key), ToQt(value));
  settings.sync();
  if (settings.status() != QSettings::NoError) {
    throw PlatformError("Settings",
                        "Storing the setting " + section + "\\" + key + " failed (" +
                            FromQt(settings.fileName()) + ")",
                        static_cast<std::int32_t>(settings.status()));
  }
  // Remembered values can be anything a user typed, a password among them: the file is for
  // its owner only.
  QFile::setPermissions(settings.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
