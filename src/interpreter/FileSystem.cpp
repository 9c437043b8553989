/*
 * Fallback behaviour for a file system that supplies little more than its own lookups. Questions
 * about a path are answered from KindOf and IdentityOf, while nearly every operation on an open
 * folder ends in one shared PlatformError with ENOSYS. The few that do nothing or return a plain
 * refusal let callers go on without handling an exception.
 */
#include "interpreter/FileSystem.h"

#include <cerrno>

#include "interpreter/ScriptError.h"

namespace {

// A file system made for reading only (a test's, a fuzzer's) fails the commit cleanly.
[[noreturn]] void RaiseUnsupported() {
  throw PlatformError("FileSystem", "This file system can only be read", ENOSYS);
}

}  // namespace

// Only the identity is filled in; size and times stay zero, so SameFileUnchanged on two such
// stamps compares nothing but the identity.
FileStamp FileSystem::StampOf(const std::string& path) {
  FileStamp stamp;
  stamp.identity = IdentityOf(path);
  return stamp;
}

FileKind FileSystem::KindAndStampOf(const std::string& path, FileStamp& stamp) {
  const FileKind kind = KindOf(path);
  // For any other kind the caller's stamp keeps what it held, so the returned kind must be tested
  // before the stamp is used.
  if (kind == FileKind::kRegular) stamp = StampOf(path);
  return kind;
}

std::string FileSystem::RealPath(const std::string& path) { return path; }

std::optional<std::string> FileSystem::TryRealPath(const std::string& path) {
  // Asked first because the default RealPath hands back any text unchanged, even for a path that
  // names nothing.
  if (KindOf(path) == FileKind::kMissing) return std::nullopt;
  try {
    return RealPath(path);
  } catch (const PlatformError&) {
    return std::nullopt;
  }
}

FolderHandle FileSystem::OpenFolder(const std::string&, const std::string&) { RaiseUnsupported(); }
// Returns no content instead of raising, and leaves the stamp argument untouched.
std::optional<std::string> FileSystem::ReadBeneath(const std::string&, const std::string&,
                                                   const std::string&, std::uint64_t,
                                                   FileStamp&) {
  return std::nullopt;
}
// Being noexcept, this cannot raise as its neighbours do: an exception leaving it would end the
// program.
void FileSystem::CloseFolder(FolderHandle) noexcept {}
std::optional<FileStamp> FileSystem::StampAt(FolderHandle, const std::string&) {
  RaiseUnsupported();
}
bool FileSystem::MayWriteAt(FolderHandle, const std::string&) { return false; }
// Turns the yes or no of MayWriteAt into an errno, 0 meaning allowed; with the default MayWriteAt
// the result is EACCES for every name.
int FileSystem::WriteRefusalAt(FolderHandle folder, const std::string& name) {
  return MayWriteAt(folder, name) ? 0 : EACCES;
}
void FileSystem::CopyAttributesAt(FolderHandle, const std::string&, FolderHandle,
                                  const std::string&) {}
std::string FileSystem::ReadAt(FolderHandle, const std::string&) { RaiseUnsupported(); }
void FileSystem::CreateFileAt(FolderHandle, const std::string&, std::string_view,
                              const FileStamp&) {
  RaiseUnsupported();
}
void FileSystem::OverwriteAt(FolderHandle, const std::string&, std::string_view) {
  RaiseUnsupported();
}
void FileSystem::LinkAt(FolderHandle, const std::string&, FolderHandle, const std::string&) {
  RaiseUnsupported();
}
void FileSystem::RenameAt(FolderHandle, const std::string&, FolderHandle, const std::string&) {
  RaiseUnsupported();
}
void FileSystem::RemoveAt(FolderHandle, const std::string&) { RaiseUnsupported(); }
void FileSystem::MakeFolderAt(FolderHandle, const std::string&) { RaiseUnsupported(); }
void FileSystem::MakeFolderLikeAt(FolderHandle, const std::string&, const FileStamp&) {
  RaiseUnsupported();
}
void FileSystem::RemoveFolderAt(FolderHandle, const std::string&) { RaiseUnsupported(); }
void FileSystem::MakeFolders(const std::string&) { RaiseUnsupported(); }
std::vector<FolderItem> FileSystem::ListFolder(FolderHandle) { RaiseUnsupported(); }
void FileSystem::SyncFileAt(FolderHandle, const std::string&) { RaiseUnsupported(); }
void FileSystem::SyncFolder(FolderHandle) { RaiseUnsupported(); }
void FileSystem::SyncFileSystem(FolderHandle) { RaiseUnsupported(); }
// Taking a lock raises, yet UnlockFile and WriteLockNote below quietly do nothing.
int FileSystem::LockFileAt(FolderHandle, const std::string&, bool, bool) { RaiseUnsupported(); }
void FileSystem::UnlockFile(int) noexcept {}
void FileSystem::WriteLockNote(int, const std::string&) {}
