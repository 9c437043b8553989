#pragma once

#include <string>

/// Where backups live: $XDG_DATA_HOME/Patchloom/Backups on Linux (~/.local/share when it is not
/// set), the application's data folder followed by "/Backups" elsewhere.
std::string DefaultBackupFolder();
