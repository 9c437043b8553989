// What the real file system on Windows allows and how programs keep out of each other's way
// there: the lock of the store (LockFileEx, which the system gives up with the process), the
// check that a file may be written, the attributes a copy keeps, and the store's own folders
// by path.
#include <windows.h>

#include <cerrno>

#include "backups/DiskFolderOps.h"
#include "backups/Win32Folders.h"
#include "interpreter/Win32Files.h"

using namespace win32_folders;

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

namespace {

// The lock is a range of bytes far past the note the file holds, so that those who wait can
// still read who holds it.
constexpr DWORD kLockOffsetHigh = 0x7fffffff;

}  // namespace

namespace {

// The lock of a folder itself (the project's root): a folder takes no range lock, so its holder
// keeps a handle whose sharing keeps out every other holder: the exclusive one has write access
// and shares none, a shared one shares reading alone. Opening the folder for anything else, and
// every file in it, stays free. The system closes the handle when the process ends.
int LockFolderItself(const std::wstring& path, bool exclusive, bool wait) {
  const DWORD access = exclusive ? FILE_WRITE_DATA | FILE_READ_ATTRIBUTES : FILE_READ_DATA;
  for (;;) {
    const HANDLE handle =
        ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return Locks().Add(handle, path, true);
    const DWORD error = ::GetLastError();
    if (error != ERROR_SHARING_VIOLATION) Raise("Locking", OwnFormOfWide(path), error);
    if (!wait) return -1;
    ::Sleep(20);
  }
}

}  // namespace

int DiskFolderOps::LockFileAt(FolderHandle folder, const std::string& name, bool exclusive,
                              bool wait) {
  if (name.empty()) return LockFolderItself(FolderPath(folder, "."), exclusive, wait);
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
    if (entry->isFolder) {
      ::CloseHandle(entry->handle);
      return;
    }
    OVERLAPPED where{};
    where.OffsetHigh = kLockOffsetHigh;
    ::UnlockFileEx(entry->handle, 0, 1, 0, &where);
    ::CloseHandle(entry->handle);
  }
}

void DiskFolderOps::WriteLockNote(int lock, const std::string& text) {
  const std::optional<OpenFolderEntry> entry = Locks().Find(lock);
  if (!entry) Raise("Locking", ".", EBADF);
  if (entry->isFolder) return;  // a folder holds no note: its holder is not named
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(entry->handle, start, nullptr, FILE_BEGIN) ||
      !WriteFully(entry->handle, text) || !::SetEndOfFile(entry->handle)) {
    Raise("Locking", ".", ::GetLastError());
  }
}

std::string DiskFolderOps::LockHolderAt(FolderHandle, const std::string&) {
  // Windows names no holder of a range lock; the note in the lock file tells who it is.
  return "";
}
