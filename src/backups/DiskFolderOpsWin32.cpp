// The folder operations of the real file system on Windows. A folder handle stands for a folder
// opened beneath a root whose final path was checked when it was opened; every operation checks
// again, on that handle, that the folder is still there under that path (a folder renamed or
// swapped for a junction since is refused), then works on the name inside it through the
// wide-character API with the \\?\ prefix. Names are never followed through a reparse point.
#include <windows.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string_view>

#include "backups/DiskFolderOps.h"
#include "interpreter/DiskFileSystem.h"
#include "interpreter/FileFailures.h"
#include "interpreter/ScriptError.h"
#include "interpreter/TextFile.h"
#include "interpreter/Win32Files.h"

namespace {

// The commit names the step that failed and the file the user knows; these name the operation.
[[noreturn]] void Raise(const std::string& action, const std::string& name, DWORD error) {
  RaiseWin32FileError(action, name, error);
}
[[noreturn]] void Raise(const std::string& action, const std::string& name, int err) {
  RaiseFileError(action, name, err);
}

struct OpenFolderEntry {
  HANDLE handle;
  std::wstring path;  // the final path, as LongWidePath gives it
};

// The folders and locks now open, by the numbers handed out for them. Several threads of one
// commit call at once.
class HandleTable {
 public:
  int Add(HANDLE handle, std::wstring path) {
    const std::lock_guard<std::mutex> hold(mutex_);
    const int id = next_++;
    entries_.emplace(id, OpenFolderEntry{handle, std::move(path)});
    return id;
  }
  std::optional<OpenFolderEntry> Find(int id) {
    const std::lock_guard<std::mutex> hold(mutex_);
    const auto it = entries_.find(id);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
  }
  std::optional<OpenFolderEntry> Take(int id) {
    const std::lock_guard<std::mutex> hold(mutex_);
    const auto it = entries_.find(id);
    if (it == entries_.end()) return std::nullopt;
    OpenFolderEntry entry = it->second;
    entries_.erase(it);
    return entry;
  }

 private:
  std::mutex mutex_;
  std::map<int, OpenFolderEntry> entries_;
  int next_ = 3;
};

HandleTable& Folders() {
  static HandleTable table;
  return table;
}

HandleTable& Locks() {
  static HandleTable table;
  return table;
}

// The path of the folder, checked on its handle to be still where it was opened.
std::wstring FolderPath(FolderHandle folder, const std::string& shown) {
  const std::optional<OpenFolderEntry> entry = Folders().Find(folder);
  if (!entry) Raise("Opening", shown, EBADF);
  const std::optional<std::wstring> now = FinalPathOf(entry->handle);
  if (!now || !WideSamePath(*now, entry->path)) Raise("Opening", shown, EXDEV);
  return entry->path;
}

// The name inside the folder ("." for the folder itself; names below it with "/" between
// them, as the backup store gives them), never with ".." or an empty name on the way.
std::wstring PathAt(FolderHandle folder, const std::string& name) {
  if (name == ".") return FolderPath(folder, name);
  const std::string slashed = "/" + name + "/";
  if (name.empty() || slashed.find("/../") != std::string::npos ||
      slashed.find("//") != std::string::npos || name.find('\\') != std::string::npos) {
    Raise("Opening", name, EINVAL);
  }
  std::wstring below = WideFromUtf8(name);
  for (wchar_t& c : below) {
    if (c == L'/') c = L'\\';
  }
  return FolderPath(folder, name) + L"\\" + below;
}

bool WriteFully(HANDLE handle, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 30));
    DWORD wrote = 0;
    if (!::WriteFile(handle, text.data() + done, chunk, &wrote, nullptr)) return false;
    done += wrote;
  }
  return true;
}

// Opens the name as itself, never through a reparse point at its end.
HANDLE OpenAt(const std::wstring& path, DWORD access, DWORD disposition, bool shareNone = false) {
  return OpenWide(path, access, disposition, FILE_FLAG_OPEN_REPARSE_POINT, shareNone);
}

bool IsReparsePoint(HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  return ::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
         (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool Missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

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

int DiskFolderOps::WriteRefusalAt(FolderHandle folder, const std::string& name) {
  if (name.empty()) {
    FolderPath(folder, ".");
    return 0;  // a folder's read-only attribute does not keep files from being added
  }
  ScopedHandle handle(OpenAt(PathAt(folder, name), FILE_WRITE_DATA, OPEN_EXISTING));
  if (handle.valid()) return 0;
  const DWORD error = ::GetLastError();
  // One that another program has open is written later or not at all: the commit says so.
  return ErrnoFromWin32(error);
}

void DiskFolderOps::CopyAttributesAt(FolderHandle, const std::string&, FolderHandle,
                                     const std::string&) {
  // A file created in a folder takes the folder's inherited ACL, and the replacements below
  // keep the file's own.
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

void DiskFolderOps::MakeFolders(const std::string& path) {
  const std::wstring full = LongWidePath(path);
  // Past the prefix and the drive or the server and share.
  std::size_t at = full.rfind(L"\\\\?\\UNC\\", 0) == 0 ? full.find(L'\\', full.find(L'\\', 8) + 1)
                                                        : full.find(L'\\', 4);
  while (at != std::wstring::npos) {
    const std::size_t next = full.find(L'\\', at + 1);
    const std::wstring partial = full.substr(0, next);
    if (!::CreateDirectoryW(partial.c_str(), nullptr) &&
        ::GetLastError() != ERROR_ALREADY_EXISTS && ::GetLastError() != ERROR_ACCESS_DENIED) {
      Raise("Creating", OwnFormOfWide(partial), ::GetLastError());
    }
    at = next;
  }
  const DWORD attributes = ::GetFileAttributesW(full.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    Raise("Creating", path, ::GetLastError());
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

namespace {

// The lock is a range of bytes far past the note the file holds, so that those who wait can
// still read who holds it.
constexpr DWORD kLockOffsetHigh = 0x7fffffff;

}  // namespace

int DiskFolderOps::LockFileAt(FolderHandle folder, const std::string& name, bool exclusive,
                              bool wait) {
  const std::wstring path = PathAt(folder, name);
  ScopedHandle handle(OpenAt(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS));
  if (!handle.valid()) Raise("Locking", name, ::GetLastError());
  OVERLAPPED where{};
  where.OffsetHigh = kLockOffsetHigh;
  const DWORD flags =
      (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  // The system gives the lock up when the process ends, however it ends.
  if (!::LockFileEx(handle.get(), flags, 0, 1, 0, &where)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return -1;
    Raise("Locking", name, error);
  }
  return Locks().Add(handle.release(), path);
}

void DiskFolderOps::UnlockFile(int lock) noexcept {
  if (const std::optional<OpenFolderEntry> entry = Locks().Take(lock)) {
    OVERLAPPED where{};
    where.OffsetHigh = kLockOffsetHigh;
    ::UnlockFileEx(entry->handle, 0, 1, 0, &where);
    ::CloseHandle(entry->handle);
  }
}

void DiskFolderOps::WriteLockNote(int lock, const std::string& text) {
  const std::optional<OpenFolderEntry> entry = Locks().Find(lock);
  if (!entry) Raise("Locking", ".", EBADF);
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(entry->handle, start, nullptr, FILE_BEGIN) ||
      !WriteFully(entry->handle, text) || !::SetEndOfFile(entry->handle)) {
    Raise("Locking", ".", ::GetLastError());
  }
}
