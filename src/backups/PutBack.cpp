#include "backups/PutBack.h"

#include <set>

#include "backups/Attempt.h"
#include "backups/KindsOfChange.h"

std::vector<std::string> PutBackOriginals(FolderOps& fs, const std::vector<PutBackItem>& items) {
  std::vector<std::string> failed;
  std::vector<bool> staged(items.size(), false);
  bool anyCopy = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const PutBackItem& item = items[i];
    try {
      const std::string content = item.original
                                      ? std::string(*item.original)
                                      : fs.ReadAt(item.backupFolder, item.backupName);
      const KindOfChange& kind = KindOf(item.kind);
      if (kind.inPlace) {
        // Keeps the file's other names pointing at the restored text.
        fs.OverwriteAt(item.folder, item.fileName, content);
        continue;
      }
      fs.RemoveAt(item.folder, item.tempName);
      // A copy, never a second name of the backup: a backup that is kept must not change with
      // the file. A linked backup is the original file itself and has its attributes; a copied
      // one has none, and the file that replaced the original took them over. A removed file
      // has only its backup to take them from.
      fs.CreateFileAt(item.folder, item.tempName, content, item.like);
      anyCopy = true;
      if (kind.keptAsTheFile) {
        fs.CopyAttributesAt(item.backupFolder, item.backupName, item.folder, item.tempName);
      } else {
        fs.CopyAttributesAt(item.folder, item.fileName, item.folder, item.tempName);
      }
      staged[i] = true;
    } catch (...) {
      // Any failure, reported as the file not put back: the backup stays, and the recovery at
      // the next start tries again.
      failed.push_back(item.shown);
      // A temporary left is named by the backup, which the recovery removes with it.
      if (!KindOf(item.kind).inPlace) {
        Attempt([&] { fs.RemoveAt(item.folder, item.tempName); });
      }
    }
  }
  if (anyCopy) {
    // One flush of the file system that holds the project covers every restored copy.
    // A failure is passed over: the renames below still put the content back, only its
    // durability is in doubt.
    Attempt([&] {
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (staged[i]) {
          fs.SyncFileSystem(items[i].folder);
          break;
        }
      }
    });
  }
  std::set<FolderHandle> folders;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (KindOf(items[i].kind).inPlace) continue;
    if (!staged[i]) continue;
    if (Attempt([&] {
          fs.RenameAt(items[i].folder, items[i].tempName, items[i].folder, items[i].fileName);
        })) {
      folders.insert(items[i].folder);
      continue;
    }
    // Not put back: the backup stays for the recovery, which also removes a temporary left.
    failed.push_back(items[i].shown);
    Attempt([&] { fs.RemoveAt(items[i].folder, items[i].tempName); });
  }
  // A folder whose flush fails holds its restored file all the same; only a power cut before
  // the kernel writes it could take the rename back.
  for (const FolderHandle folder : folders) Attempt([&] { fs.SyncFolder(folder); });
  return failed;
}
