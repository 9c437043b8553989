// The real file system as a run reads it, on Windows: wide-character paths with the \\?\ prefix
// (so no length limit), names compared without regard to letter case, and "beneath a folder"
// checked on the handle that was opened, whose final path must be the one asked for: a junction
// or a link on the way resolves elsewhere and is refused, as links are on Linux.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "interpreter/DiskFileSystem.h"
#include "interpreter/FileFailures.h"
#include "interpreter/PathNames.h"
#include "interpreter/ScriptError.h"
#include "interpreter/Win32Files.h"

std::filesystem::path NativePath(const std::string& path) {
  return std::filesystem::path(WideFromUtf8(path));
}

namespace {

bool IsFolder(HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  return ::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
         (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsReparsePoint(HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  return ::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
         (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A regular file on a disk: not a folder, a pipe or a device.
bool IsRegular(HANDLE handle) {
  return ::GetFileType(handle) == FILE_TYPE_DISK && !IsFolder(handle);
}

// Reads the opened file to its end, raising as ReadAll does: anything but a regular file is
// refused before the first byte.
std::string ReadOpened(HANDLE handle, const std::string& shown, std::uint64_t maxBytes,
                       FileStamp* opened) {
  if (!IsRegular(handle)) RaiseNotRegularFile(shown);
  const FileStamp stamp = StampOfHandle(handle);
  if (stamp.size > maxBytes) RaiseFileTooLarge(shown, maxBytes);
  if (opened != nullptr) *opened = stamp;
  std::string content;
  content.resize(static_cast<std::size_t>(stamp.size) + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == content.size()) content.resize(used + std::max<std::size_t>(used / 2, 1 << 16));
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - used, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(handle, content.data() + used, chunk, &got, nullptr)) {
      RaiseWin32FileError("Reading", shown, ::GetLastError());
    }
    if (got == 0) break;
    used += got;
    if (used > maxBytes) RaiseFileTooLarge(shown, maxBytes);
  }
  content.resize(used);
  return content;
}

// The path resolved as far as it exists (the final path of its longest existing part, every
// junction and link resolved) and the rest by its names, so that a missing file gets the answer
// it would get if it existed.
std::wstring ResolvedAsFarAsExists(const std::string& path) {
  const std::wstring full = LongWidePath(path);
  std::wstring existing = full;
  std::wstring rest;
  for (;;) {
    ScopedHandle handle(OpenWide(existing, 0, OPEN_EXISTING, 0));
    if (handle.valid()) {
      if (const std::optional<std::wstring> final = FinalPathOf(handle.get())) {
        return rest.empty() ? *final : *final + L"\\" + rest;
      }
    }
    const std::size_t cut = existing.find_last_of(L'\\');
    // Down to the root ("\\?\C:"): judged by its names alone.
    if (cut == std::wstring::npos || cut <= 6) return full;
    rest = rest.empty() ? existing.substr(cut + 1) : existing.substr(cut + 1) + L"\\" + rest;
    existing.resize(cut);
  }
}

}  // namespace

FileKind DiskFileSystem::KindAndStampOf(const std::string& path, FileStamp& stamp) {
  ScopedHandle handle(OpenWide(LongWidePath(path), 0, OPEN_EXISTING, 0));
  if (!handle.valid()) {
    const DWORD error = ::GetLastError();
    // A link that cannot be followed names something, just nothing that can be read.
    return error == ERROR_CANT_RESOLVE_FILENAME || error == ERROR_CANT_ACCESS_FILE ||
                   error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED
               ? FileKind::kOther
               : FileKind::kMissing;
  }
  if (!IsRegular(handle.get())) return FileKind::kOther;
  stamp = StampOfHandle(handle.get());
  return FileKind::kRegular;
}

std::string DiskFileSystem::ReadAll(const std::string& path, std::uint64_t maxBytes) {
  ScopedHandle handle(OpenWide(LongWidePath(path), GENERIC_READ, OPEN_EXISTING,
                               FILE_FLAG_SEQUENTIAL_SCAN));
  if (!handle.valid()) RaiseWin32FileError("Reading", path, ::GetLastError());
  return ReadOpened(handle.get(), path, maxBytes, nullptr);
}

bool DiskFileSystem::IsInsideFolder(const std::string& path, const std::string& folder) {
  return WideAtOrBelow(ResolvedAsFarAsExists(path), ResolvedAsFarAsExists(folder));
}

std::string DiskFileSystem::RealPath(const std::string& path) {
  std::optional<std::string> resolved = TryRealPath(path);
  if (!resolved) RaiseWin32FileError("Resolving", path, ::GetLastError());
  return std::move(*resolved);
}

std::optional<std::string> DiskFileSystem::TryRealPath(const std::string& path) {
  ScopedHandle handle(OpenWide(LongWidePath(path), 0, OPEN_EXISTING, 0));
  if (!handle.valid()) return std::nullopt;
  const std::optional<std::wstring> final = FinalPathOf(handle.get());
  if (!final) return std::nullopt;
  return OwnFormOfWide(*final);
}

namespace {

// Opens `relative` ("/" between names) beneath `base` (a real path) with `access`, never through
// a junction or a link: the handle's final path must be the one asked for, and the last name
// is opened as itself (FILE_FLAG_OPEN_REPARSE_POINT) and refused when it is a reparse point.
// An invalid handle with the last error set otherwise (ERROR_CANT_RESOLVE_FILENAME for a
// reparse point, ERROR_NOT_SAME_DEVICE for a name that leads elsewhere).
ScopedHandle OpenBeneath(const std::string& base, const std::string& relative, DWORD access) {
  for (const std::string_view name : {std::string_view(".."), std::string_view(".")}) {
    const std::string slashed = "/" + relative + "/";
    if (slashed.find("/" + std::string(name) + "/") != std::string::npos) {
      ::SetLastError(ERROR_NOT_SAME_DEVICE);
      return ScopedHandle();
    }
  }
  const std::wstring wanted = LongWidePath(relative.empty() ? base : base + "/" + relative);
  ScopedHandle handle(OpenWide(wanted, access, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN));
  if (!handle.valid()) return handle;
  if (IsReparsePoint(handle.get())) {
    ::SetLastError(ERROR_CANT_RESOLVE_FILENAME);
    return ScopedHandle();
  }
  const std::optional<std::wstring> final = FinalPathOf(handle.get());
  if (!final || !WideSamePath(*final, wanted)) {
    ::SetLastError(ERROR_NOT_SAME_DEVICE);
    return ScopedHandle();
  }
  return ScopedHandle(handle.release());
}

class Win32BeneathReader : public BeneathReader {
 public:
  explicit Win32BeneathReader(std::string base) : base_(std::move(base)) {}

  std::optional<FileKind> Look(const std::string& relative, FileStamp& stamp) override {
    ScopedHandle handle = OpenBeneath(base_, relative, 0);
    if (!handle.valid()) return std::nullopt;
    if (!IsRegular(handle.get())) return FileKind::kOther;
    stamp = StampOfHandle(handle.get());
    return FileKind::kRegular;
  }

  std::string Read(const std::string& relative, const std::string& shown, std::uint64_t maxBytes,
                   FileStamp& opened) override {
    ScopedHandle handle = OpenBeneath(base_, relative, GENERIC_READ);
    if (!handle.valid()) RaiseWin32FileError("Reading", shown, ::GetLastError());
    return ReadOpened(handle.get(), shown, maxBytes, &opened);
  }

 private:
  std::string base_;
};

}  // namespace

std::unique_ptr<BeneathReader> DiskFileSystem::ReaderBeneath(const std::string& base) {
  return std::make_unique<Win32BeneathReader>(base);
}

std::string DiskFileSystem::ReadBeneath(const std::string& base, const std::string& relative,
                                        const std::string& shown, std::uint64_t maxBytes,
                                        FileStamp& opened) {
  ScopedHandle handle = OpenBeneath(base, relative, GENERIC_READ);
  if (!handle.valid()) RaiseWin32FileError("Reading", shown, ::GetLastError());
  return ReadOpened(handle.get(), shown, maxBytes, &opened);
}
