#pragma once

// What the two halves of the Windows folder operations share (DiskFolderOpsWin32.cpp and
// DiskFolderPlatformWin32.cpp): the open folders and locks by number, and the paths of names
// inside a folder, checked on its handle.

#include <windows.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "backups/FolderOps.h"
#include "interpreter/FileFailures.h"
#include "interpreter/Win32Files.h"

namespace win32_folders {

// The commit names the step that failed and the file the user knows; these name the operation.
[[noreturn]] inline void Raise(const std::string& action, const std::string& name, DWORD error) {
  RaiseWin32FileError(action, name, error);
}
[[noreturn]] inline void Raise(const std::string& action, const std::string& name, int err) {
  RaiseFileError(action, name, err);
}

struct OpenFolderEntry {
  HANDLE handle;
  std::wstring path;  // the final path, as LongWidePath gives it
  bool isFolder = false;  // a lock of a folder itself, held by its handle's sharing
};

// The folders and locks now open, by the numbers handed out for them. Several threads of one
// commit call at once.
class HandleTable {
 public:
  int Add(HANDLE handle, std::wstring path, bool isFolder = false) {
    const std::lock_guard<std::mutex> hold(mutex_);
    const int id = next_++;
    entries_.emplace(id, OpenFolderEntry{handle, std::move(path), isFolder});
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

inline HandleTable& Folders() {
  static HandleTable table;
  return table;
}

inline HandleTable& Locks() {
  static HandleTable table;
  return table;
}

// The path of the folder, checked on its handle to be still where it was opened.
inline std::wstring FolderPath(FolderHandle folder, const std::string& shown) {
  const std::optional<OpenFolderEntry> entry = Folders().Find(folder);
  if (!entry) Raise("Opening", shown, EBADF);
  const std::optional<std::wstring> now = FinalPathOf(entry->handle);
  if (!now || !WideSamePath(*now, entry->path)) Raise("Opening", shown, EXDEV);
  return entry->path;
}

// The name inside the folder ("." for the folder itself; names below it with "/" between
// them, as the backup store gives them), never with ".." or an empty name on the way.
inline std::wstring PathAt(FolderHandle folder, const std::string& name) {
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

inline bool WriteFully(HANDLE handle, std::string_view text) {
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
inline HANDLE OpenAt(const std::wstring& path, DWORD access, DWORD disposition, bool shareNone = false) {
  return OpenWide(path, access, disposition, FILE_FLAG_OPEN_REPARSE_POINT, shareNone);
}

inline bool IsReparsePoint(HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  return ::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
         (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

inline bool Missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace win32_folders
