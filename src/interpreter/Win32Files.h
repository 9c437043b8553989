#pragma once

// What the Windows implementations of the file seams share: paths as the wide-character API
// takes them, the stamp of an open handle, and failures named as the user sees them.

#include <windows.h>

#include <optional>
#include <string>

#include "interpreter/FileStamp.h"

/// UTF-8 to UTF-16 and back; bytes that are not UTF-8 come back as U+FFFD.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);

/// The path as CreateFileW takes it whatever its length: absolute, backslashes between names,
/// "." and ".." resolved by their names, and the \\?\ prefix (\\?\UNC\ for \\server\share).
/// Either slash separates names; a relative path is taken from the working folder.
std::wstring LongWidePath(const std::string& path);

/// A path the system gave (GetFinalPathNameByHandleW) in this program's own form: the drive or
/// the UNC root and the names with "/" between them, without the \\?\ prefix: "C:/shop/a.txt",
/// "//server/share/a.txt".
std::string OwnFormOfWide(const std::wstring& path);

/// The final path of what the handle opened (every junction and link resolved), in the form
/// LongWidePath gives; nullopt when the system cannot tell.
std::optional<std::wstring> FinalPathOf(HANDLE handle);

/// Whether `path` is `folder` or lies below it, both as LongWidePath or FinalPathOf give them,
/// compared name by name without regard to letter case, as NTFS compares names.
bool WideAtOrBelow(const std::wstring& path, const std::wstring& folder);

/// Whether two such paths name the same place, letter case aside.
bool WideSamePath(const std::wstring& a, const std::wstring& b);

/// The stamp of the open file: its volume and file index as identity, size, times in
/// nanoseconds since 1970, and the read-only attribute as the missing write permission.
FileStamp StampOfHandle(HANDLE handle);

/// Opens `path` (as LongWidePath gives it) with `access` and `disposition`, sharing reads and
/// writes and deletions with other programs unless `shareNone`. `flags` are CreateFileW's.
/// INVALID_HANDLE_VALUE with the last error set when it cannot be opened.
HANDLE OpenWide(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags,
                bool shareNone = false);

/// The errno value closest to a Windows error, for the callers that tell failures apart by it
/// (ENOENT, EEXIST, EACCES, EXDEV, EBUSY for a file another program holds open).
int ErrnoFromWin32(DWORD error);

/// A PlatformError ("FileSystem") for a failed file operation on `shown`: "<action> failed
/// (<shown>): <the system's description>", with the errno value of ErrnoFromWin32 as its code.
/// A file that another program has open says so, as that is what the user can act on.
[[noreturn]] void RaiseWin32FileError(const std::string& action, const std::string& shown,
                                      DWORD error);

/// Closes a handle when it goes.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~ScopedHandle() {
    if (valid()) ::CloseHandle(handle_);
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.release()) {}
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  HANDLE release() {
    HANDLE h = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return h;
  }

 private:
  HANDLE handle_;
};
