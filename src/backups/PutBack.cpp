#include "backups/PutBack.h"

#include <set>

std::vector<std::string> PutBackOriginals(FileSystem& fs, const std::vector<PutBackItem>& items) {
  std::vector<std::string> failed;
  std::vector<bool> staged(items.size(), false);
  bool anyCopy = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const PutBackItem& item = items[i];
    try {
      const std::string content =
          item.kind == BackupKind::kLink
              ? std::string()
              : (item.original ? std::string(*item.original)
                               : fs.ReadAt(item.backupFolder, item.backupName));
      if (item.kind == BackupKind::kInPlace) {
        // Keeps the file's other names pointing at the restored text.
        fs.OverwriteAt(item.folder, item.fileName, content);
        continue;
      }
      fs.RemoveAt(item.folder, item.tempName);
      if (item.kind == BackupKind::kLink) {
        // The original file itself comes back, owner, mode and all.
        fs.LinkAt(item.backupFolder, item.backupName, item.folder, item.tempName);
      } else {
        fs.CreateFileAt(item.folder, item.tempName, content, item.like);
        anyCopy = true;
      }
      staged[i] = true;
    } catch (...) {
      failed.push_back(item.shown);
    }
  }
  if (anyCopy) {
    // One flush of the file system that holds the project covers every restored copy.
    try {
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (staged[i]) {
          fs.SyncFileSystem(items[i].folder);
          break;
        }
      }
    } catch (...) {
      // The renames below still put the content back; only its durability is in doubt.
    }
  }
  std::set<FolderHandle> folders;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].kind == BackupKind::kInPlace) continue;
    if (!staged[i]) continue;
    try {
      fs.RenameAt(items[i].folder, items[i].tempName, items[i].folder, items[i].fileName);
      folders.insert(items[i].folder);
    } catch (...) {
      failed.push_back(items[i].shown);
      try {
        fs.RemoveAt(items[i].folder, items[i].tempName);
      } catch (...) {
      }
    }
  }
  for (const FolderHandle folder : folders) {
    try {
      fs.SyncFolder(folder);
    } catch (...) {
    }
  }
  return failed;
}
