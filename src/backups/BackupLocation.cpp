/*
 * Builds the path of the default backup folder from Qt's standard locations and returns it in the
 * byte encoding used for file names.
 */
#include "backups/BackupLocation.h"

#include <QFile>
#include <QStandardPaths>

std::string DefaultBackupFolder() {
#ifdef Q_OS_LINUX
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return QFile::encodeName(data + "/Patchloom/Backups").toStdString();
#else
  return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                           "/Backups")
      .toStdString();
#endif
}
