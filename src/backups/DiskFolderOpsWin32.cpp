// The folder operations of the real file system on Windows. A folder handle stands for a folder
// opened beneath a root whose final path was checked when it was opened; every operation checks
// again, on that handle, that the folder is still there under that path (a folder renamed or
// swapped for a junction since is refused), then works on the name inside it through the
// wide-character API with the \\?\ prefix. Names are never followed through a reparse point.
#include <windows.h>

#include <cerrno>
#include <string_view>

#include "backups/DiskFolderOps.h"
#include "backups/Win32Folders.h"
#include "interpreter/FileFailures.h"
#include "interpreter/ScriptError.h"
#include "interpreter/TextFile.h"
#include "interpreter/Win32Files.h"

using namespace win32_folders;

FolderHandle DiskFolderOps::OpenFolder(const std::string& base, const std::string& relative) {
  const std::string slashed = "/" + relative + "/";
  if (slashed.find("/../") != std::string::npos) Raise("Opening", relative, EXDEV);
  const std::wstring wanted = LongWidePath(relative.empty() ? base : base + "/" + relative);
  ScopedHandle handle(OpenWide(wanted, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                               relative.empty() ? 0 : FILE_FLAG_OPEN_REPARSE_POINT));
  if (!handle.valid()) Raise("Opening", relative.empty() ? base : relative,
                                           ::GetLastError());
  const std::optional<std::wstring> final = FinalPathOf(handle.get());
  if (!final) Raise("Opening", relative, ::GetLastError());
  // The base itself may be reached through a junction (its real path was resolved before);
  // nothing below it may.
  if (!relative.empty() && (IsReparsePoint(handle.get()) || !WideSamePath(*final, wanted))) {
    Raise("Opening", relative, EXDEV);
  }
  return Folders().Add(handle.release(), *final);
}

void DiskFolderOps::CloseFolder(FolderHandle folder) noexcept {
  if (const std::optional<OpenFolderEntry> entry = Folders().Take(folder)) {
    ::CloseHandle(entry->handle);
  }
}

std::optional<FileStamp> DiskFolderOps::StampAt(FolderHandle folder, const std::string& name) {
  ScopedHandle handle(OpenAt(PathAt(folder, name), FILE_READ_ATTRIBUTES, OPEN_EXISTING));
  if (!handle.valid()) {
    const DWORD error = ::GetLastError();
    if (Missing(error)) return std::nullopt;
    Raise("Opening", name, error);
  }
  return StampOfHandle(handle.get());
}

std::string DiskFolderOps::ReadAt(FolderHandle folder, const std::string& name) {
  ScopedHandle handle(OpenAt(PathAt(folder, name), GENERIC_READ, OPEN_EXISTING));
  if (!handle.valid()) Raise("Reading", name, ::GetLastError());
  if (IsReparsePoint(handle.get())) RaiseNotRegularFile(name);
  const FileStamp stamp = StampOfHandle(handle.get());
  if (stamp.size > kMaxTextFileBytes) RaiseFileTooLarge(name, kMaxTextFileBytes);
  std::string content(static_cast<std::size_t>(stamp.size), '\0');
  std::size_t used = 0;
  for (;;) {
    if (used == content.size()) content.resize(used + (1 << 16));
    DWORD got = 0;
    if (!::ReadFile(handle.get(), content.data() + used, static_cast<DWORD>(content.size() - used),
                    &got, nullptr)) {
      Raise("Reading", name, ::GetLastError());
    }
    if (got == 0) break;
    used += got;
    if (used > kMaxTextFileBytes) RaiseFileTooLarge(name, kMaxTextFileBytes);
  }
  content.resize(used);
  return content;
}

void DiskFolderOps::CreateFileAt(FolderHandle folder, const std::string& name,
                                 std::string_view text, const FileStamp&) {
  ScopedHandle handle(OpenAt(PathAt(folder, name), GENERIC_WRITE, CREATE_NEW, true));
  if (!handle.valid()) Raise("Writing", name, ::GetLastError());
  if (!WriteFully(handle.get(), text)) Raise("Writing", name, ::GetLastError());
}

void DiskFolderOps::OverwriteAt(FolderHandle folder, const std::string& name,
                                std::string_view text) {
  // Nobody else may have the file open while it is rewritten: a program that has it open is
  // named before the first byte changes.
  ScopedHandle handle(OpenAt(PathAt(folder, name), GENERIC_WRITE, OPEN_EXISTING, true));
  if (!handle.valid()) Raise("Writing", name, ::GetLastError());
  if (!WriteFully(handle.get(), text) || !::SetEndOfFile(handle.get()) ||
      !::FlushFileBuffers(handle.get())) {
    Raise("Writing", name, ::GetLastError());
  }
}

int DiskFolderOps::FlushFile(int) { return 0; }

void DiskFolderOps::LinkAt(FolderHandle fromFolder, const std::string& from,
                           FolderHandle toFolder, const std::string& to) {
  // NTFS links; FAT and most network shares have none, and the caller copies instead.
  if (!::CreateHardLinkW(PathAt(toFolder, to).c_str(), PathAt(fromFolder, from).c_str(),
                         nullptr)) {
    Raise("Linking", from, ::GetLastError());
  }
}

void DiskFolderOps::RenameAt(FolderHandle fromFolder, const std::string& from,
                             FolderHandle toFolder, const std::string& to) {
  // The replaced file's name goes with its content in one step; the new one keeps the ACL it
  // was created with.
  if (!::MoveFileExW(PathAt(fromFolder, from).c_str(), PathAt(toFolder, to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    Raise("Replacing", to, ::GetLastError());
  }
}

void DiskFolderOps::RemoveAt(FolderHandle folder, const std::string& name) {
  if (!::DeleteFileW(PathAt(folder, name).c_str()) && !Missing(::GetLastError())) {
    Raise("Removing", name, ::GetLastError());
  }
}

void DiskFolderOps::MakeFolderAt(FolderHandle folder, const std::string& name) {
  if (!::CreateDirectoryW(PathAt(folder, name).c_str(), nullptr)) {
    Raise("Creating", name, ::GetLastError());
  }
}

void DiskFolderOps::MakeFolderLikeAt(FolderHandle folder, const std::string& name,
                                     const FileStamp&) {
  // It inherits the ACL of the folder it is made in, as the project's folders do.
  MakeFolderAt(folder, name);
}

void DiskFolderOps::RemoveFolderAt(FolderHandle folder, const std::string& name) {
  if (!::RemoveDirectoryW(PathAt(folder, name).c_str()) && !Missing(::GetLastError())) {
    Raise("Removing", name, ::GetLastError());
  }
}

std::vector<FolderItem> DiskFolderOps::ListFolder(FolderHandle folder) {
  const std::wstring pattern = FolderPath(folder, ".") + L"\\*";
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) Raise("Listing", ".", ::GetLastError());
  std::vector<FolderItem> items;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    // A junction is listed as what it is, not as a folder to walk into.
    const bool folderItself = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                              !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    items.push_back(FolderItem{Utf8FromWide(name), folderItself});
  } while (::FindNextFileW(search, &found));
  const DWORD error = ::GetLastError();
  ::FindClose(search);
  if (error != ERROR_NO_MORE_FILES) Raise("Listing", ".", error);
  return items;
}

void DiskFolderOps::SyncFileAt(FolderHandle folder, const std::string& name) {
  ScopedHandle handle(OpenAt(PathAt(folder, name), GENERIC_WRITE, OPEN_EXISTING));
  if (!handle.valid()) Raise("Flushing", name, ::GetLastError());
  if (!::FlushFileBuffers(handle.get())) Raise("Flushing", name, ::GetLastError());
}

void DiskFolderOps::SyncFolder(FolderHandle folder) {
  // NTFS journals its folders' entries itself, and the moves above are written through.
  FolderPath(folder, ".");
}

void DiskFolderOps::SyncFileSystem(FolderHandle folder) {
  // Flushing a whole volume takes an administrator; each file written was flushed on its own.
  FolderPath(folder, ".");
}

