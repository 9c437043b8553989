#include "interpreter/FileSystem.h"

#include <cerrno>

#include "interpreter/ScriptError.h"

namespace {

// A file system made for reading only (a test's, a fuzzer's) fails the commit cleanly.
[[noreturn]] void RaiseUnsupported(const std::string& what) {
  throw PlatformError("FileSystem", what + " is not supported by this file system", ENOSYS);
}

}  // namespace

FileStamp FileSystem::StampOf(const std::string& path) {
  FileStamp stamp;
  stamp.identity = IdentityOf(path);
  return stamp;
}

std::string FileSystem::RealPath(const std::string& path) { return path; }

FolderHandle FileSystem::OpenFolder(const std::string&, const std::string&) {
  RaiseUnsupported("Opening a folder");
}
void FileSystem::CloseFolder(FolderHandle) noexcept {}
std::optional<FileStamp> FileSystem::StampAt(FolderHandle, const std::string&) {
  RaiseUnsupported("Reading a file's state");
}
bool FileSystem::MayWriteAt(FolderHandle, const std::string&) { return false; }
std::string FileSystem::ReadAt(FolderHandle, const std::string&) { RaiseUnsupported("Reading"); }
void FileSystem::CreateFileAt(FolderHandle, const std::string&, const std::string&,
                              const FileStamp&) {
  RaiseUnsupported("Writing");
}
void FileSystem::OverwriteAt(FolderHandle, const std::string&, const std::string&) {
  RaiseUnsupported("Writing");
}
void FileSystem::LinkAt(FolderHandle, const std::string&, FolderHandle, const std::string&) {
  RaiseUnsupported("Linking");
}
void FileSystem::RenameAt(FolderHandle, const std::string&, FolderHandle, const std::string&) {
  RaiseUnsupported("Renaming");
}
void FileSystem::RemoveAt(FolderHandle, const std::string&) { RaiseUnsupported("Removing"); }
void FileSystem::MakeFolderAt(FolderHandle, const std::string&) {
  RaiseUnsupported("Creating a folder");
}
void FileSystem::RemoveFolderAt(FolderHandle, const std::string&) {
  RaiseUnsupported("Removing a folder");
}
void FileSystem::MakeFolders(const std::string&) { RaiseUnsupported("Creating a folder"); }
std::vector<FolderItem> FileSystem::ListFolder(FolderHandle) {
  RaiseUnsupported("Listing a folder");
}
void FileSystem::SyncFolder(FolderHandle) { RaiseUnsupported("Flushing"); }
void FileSystem::SyncFileSystem(FolderHandle) { RaiseUnsupported("Flushing"); }
int FileSystem::LockFileAt(FolderHandle, const std::string&, bool, bool) {
  RaiseUnsupported("Locking");
}
void FileSystem::UnlockFile(int) noexcept {}
