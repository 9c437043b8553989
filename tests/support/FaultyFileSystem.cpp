#include "support/FaultyFileSystem.h"

#include <cerrno>
#include <cstring>

#include "interpreter/ScriptError.h"

void FaultyFileSystem::Step(const std::string& operation, const std::string& name) {
  if (crashed) throw SimulatedCrash{};
  ++steps;
  log.push_back(operation + " " + name);
  if (steps == crashAt) {
    crashed = true;
    throw SimulatedCrash{};
  }
  if (steps == failAt) {
    throw PlatformError("FileSystem",
                        operation + " failed (" + name + "): " + std::strerror(failErrno),
                        failErrno);
  }
}

FolderHandle FaultyFileSystem::OpenFolder(const std::string& base, const std::string& relative) {
  Step("OpenFolder", relative);
  return DiskFileSystem::OpenFolder(base, relative);
}
std::optional<FileStamp> FaultyFileSystem::StampAt(FolderHandle folder, const std::string& name) {
  Step("StampAt", name);
  return DiskFileSystem::StampAt(folder, name);
}
std::string FaultyFileSystem::ReadAt(FolderHandle folder, const std::string& name) {
  Step("ReadAt", name);
  return DiskFileSystem::ReadAt(folder, name);
}
void FaultyFileSystem::CreateFileAt(FolderHandle folder, const std::string& name,
                                    std::string_view text, const FileStamp& like) {
  Step("CreateFileAt", name);
  DiskFileSystem::CreateFileAt(folder, name, text, like);
}
void FaultyFileSystem::OverwriteAt(FolderHandle folder, const std::string& name,
                                   std::string_view text) {
  Step("OverwriteAt", name);
  DiskFileSystem::OverwriteAt(folder, name, text);
}
void FaultyFileSystem::LinkAt(FolderHandle fromFolder, const std::string& from,
                              FolderHandle toFolder, const std::string& to) {
  Step("LinkAt", from);
  DiskFileSystem::LinkAt(fromFolder, from, toFolder, to);
}
void FaultyFileSystem::RenameAt(FolderHandle fromFolder, const std::string& from,
                                FolderHandle toFolder, const std::string& to) {
  Step("RenameAt", to);
  DiskFileSystem::RenameAt(fromFolder, from, toFolder, to);
}
void FaultyFileSystem::RemoveAt(FolderHandle folder, const std::string& name) {
  Step("RemoveAt", name);
  DiskFileSystem::RemoveAt(folder, name);
}
void FaultyFileSystem::MakeFolderAt(FolderHandle folder, const std::string& name) {
  Step("MakeFolderAt", name);
  DiskFileSystem::MakeFolderAt(folder, name);
}
void FaultyFileSystem::MakeFolderLikeAt(FolderHandle folder, const std::string& name,
                                        const FileStamp& like) {
  Step("MakeFolderLikeAt", name);
  DiskFileSystem::MakeFolderLikeAt(folder, name, like);
}
void FaultyFileSystem::RemoveFolderAt(FolderHandle folder, const std::string& name) {
  Step("RemoveFolderAt", name);
  DiskFileSystem::RemoveFolderAt(folder, name);
}
void FaultyFileSystem::MakeFolders(const std::string& path) {
  Step("MakeFolders", path);
  DiskFileSystem::MakeFolders(path);
}
std::vector<FolderItem> FaultyFileSystem::ListFolder(FolderHandle folder) {
  Step("ListFolder", "");
  return DiskFileSystem::ListFolder(folder);
}
void FaultyFileSystem::SyncFileAt(FolderHandle folder, const std::string& name) {
  Step("SyncFileAt", name);
  DiskFileSystem::SyncFileAt(folder, name);
}
void FaultyFileSystem::SyncFolder(FolderHandle folder) {
  Step("SyncFolder", "");
  DiskFileSystem::SyncFolder(folder);
}
void FaultyFileSystem::SyncFileSystem(FolderHandle folder) {
  Step("SyncFileSystem", "");
  DiskFileSystem::SyncFileSystem(folder);
}
int FaultyFileSystem::LockFileAt(FolderHandle folder, const std::string& name, bool exclusive,
                                 bool wait) {
  Step("LockFileAt", name);
  return DiskFileSystem::LockFileAt(folder, name, exclusive, wait);
}
