#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

#include "interpreter/DiskFileSystem.h"

// The conversions need Qt Core only, so the settings store, the database layer and patchloom-run
// use them as well as the windows.

/// A text of the run as Qt shows it: Latin-1, so that every byte is one character and comes back
/// unchanged.
inline QString ToQt(const std::string& s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

/// The bytes of a text that Qt shows (the inverse of ToQt).
inline std::string FromQt(const QString& s) { return s.toLatin1().toStdString(); }

/// The bytes by which the file system names a path that Qt found (a picked file or folder).
/// Shown through ToQt, a name outside Latin-1 looks odd but still names the same file.
inline std::string PathBytes(const QString& nativePath) {
  return QFile::encodeName(nativePath).toStdString();
}

/// A path text of the run as a Qt file path: each backslash a separator, the bytes decoded as
/// the file system encodes names.
inline QString QtPath(const std::string& path) {
  const std::string native = NativePath(path).string();
  return QFile::decodeName(QByteArray(native.data(), static_cast<qsizetype>(native.size())));
}
