/*
 * Puts a call to Step in front of each disk operation, then hands the same arguments to
 * DiskFolderOps and returns its result. The order is the point: when Step throws, the disk
 * operation is never reached and the disk stays as the steps before left it. Operation names and
 * kinds are what a derived Step counts or matches on, so changing one changes where such a test
 * stops.
 */
#include "support/SteppedFolderOps.h"

using Kind = SteppedFolderOps::StepKind;

// Step gets the relative path only; the base folder is not announced.
FolderHandle SteppedFolderOps::OpenFolder(const std::string& base, const std::string& relative) {
  Step("OpenFolder", relative, Kind::kLook);
  return DiskFolderOps::OpenFolder(base, relative);
}
std::optional<FileStamp> SteppedFolderOps::StampAt(FolderHandle folder, const std::string& name) {
  Step("StampAt", name, Kind::kLook);
  return DiskFolderOps::StampAt(folder, name);
}
std::string SteppedFolderOps::ReadAt(FolderHandle folder, const std::string& name) {
  Step("ReadAt", name, Kind::kLook);
  return DiskFolderOps::ReadAt(folder, name);
}
void SteppedFolderOps::CreateFileAt(FolderHandle folder, const std::string& name,
                                    std::string_view text, const FileStamp& like) {
  Step("CreateFileAt", name, Kind::kChange);
  DiskFolderOps::CreateFileAt(folder, name, text, like);
}
// A throw from Step comes before the first byte is written, so the old contents stay whole.
void SteppedFolderOps::OverwriteAt(FolderHandle folder, const std::string& name,
                                   std::string_view text) {
  Step("OverwriteAt", name, Kind::kChange);
  DiskFolderOps::OverwriteAt(folder, name, text);
}
// Announced by the existing name: linking "a" to "b" gives Step the name "a".
void SteppedFolderOps::LinkAt(FolderHandle fromFolder, const std::string& from,
                              FolderHandle toFolder, const std::string& to) {
  Step("LinkAt", from, Kind::kChange);
  DiskFolderOps::LinkAt(fromFolder, from, toFolder, to);
}
// Announced by the new name, unlike LinkAt: renaming "x.tmp" to "x" gives Step the name "x".
void SteppedFolderOps::RenameAt(FolderHandle fromFolder, const std::string& from,
                                FolderHandle toFolder, const std::string& to) {
  Step("RenameAt", to, Kind::kChange);
  DiskFolderOps::RenameAt(fromFolder, from, toFolder, to);
}
void SteppedFolderOps::RemoveAt(FolderHandle folder, const std::string& name) {
  Step("RemoveAt", name, Kind::kChange);
  DiskFolderOps::RemoveAt(folder, name);
}
void SteppedFolderOps::MakeFolderAt(FolderHandle folder, const std::string& name) {
  Step("MakeFolderAt", name, Kind::kChange);
  DiskFolderOps::MakeFolderAt(folder, name);
}
void SteppedFolderOps::MakeFolderLikeAt(FolderHandle folder, const std::string& name,
                                        const FileStamp& like) {
  Step("MakeFolderLikeAt", name, Kind::kChange);
  DiskFolderOps::MakeFolderLikeAt(folder, name, like);
}
void SteppedFolderOps::RemoveFolderAt(FolderHandle folder, const std::string& name) {
  Step("RemoveFolderAt", name, Kind::kChange);
  DiskFolderOps::RemoveFolderAt(folder, name);
}
void SteppedFolderOps::MakeFolders(const std::string& path) {
  Step("MakeFolders", path, Kind::kSetUp);
  DiskFolderOps::MakeFolders(path);
}
std::vector<FolderItem> SteppedFolderOps::ListFolder(FolderHandle folder) {
  Step("ListFolder", "", Kind::kSetUp);
  return DiskFolderOps::ListFolder(folder);
}
// A flush counts as kChange though it alters no contents, so a Step that counts changes can also
// stop between a write and its flush.
void SteppedFolderOps::SyncFileAt(FolderHandle folder, const std::string& name) {
  Step("SyncFileAt", name, Kind::kChange);
  DiskFolderOps::SyncFileAt(folder, name);
}
void SteppedFolderOps::SyncFolder(FolderHandle folder) {
  Step("SyncFolder", "", Kind::kChange);
  DiskFolderOps::SyncFolder(folder);
}
void SteppedFolderOps::SyncFileSystem(FolderHandle folder) {
  Step("SyncFileSystem", "", Kind::kChange);
  DiskFolderOps::SyncFileSystem(folder);
}
// Step is not told whether the lock is exclusive or waits. It runs before the lock is tried, so a
// throw there leaves no lock taken by this call.
int SteppedFolderOps::LockFileAt(FolderHandle folder, const std::string& name, bool exclusive,
                                 bool wait) {
  Step("LockFileAt", name, Kind::kSetUp);
  return DiskFolderOps::LockFileAt(folder, name, exclusive, wait);
}
