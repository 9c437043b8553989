#include "variables/QtSettingsStore.h"

#include <QSettings>
#include <QString>

namespace {

// Texts are single-byte: Latin-1 maps every byte to one character and back.
QString ToQt(const std::string& s) { return QString::fromLatin1(s.data(), s.size()); }

QString KeyOf(const std::string& section, const std::string& key) {
  return ToQt(section) + QLatin1Char('/') + ToQt(key);
}

}  // namespace

std::string QtSettingsStore::Read(const std::string& section, const std::string& key,
                                  const std::string& defaultValue) {
  QSettings settings("Patchloom", "Patchloom");
  const QVariant value = settings.value(KeyOf(section, key));
  if (!value.isValid()) return defaultValue;
  return value.toString().toLatin1().toStdString();
}

void QtSettingsStore::Write(const std::string& section, const std::string& key,
                            const std::string& value) {
  QSettings settings("Patchloom", "Patchloom");
  settings.setValue(KeyOf(section, key), ToQt(value));
  settings.sync();
}
