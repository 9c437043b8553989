#include "interpreter/Win32Files.h"

#include <cerrno>
#include <vector>

#include "interpreter/ScriptError.h"

std::wstring WideFromUtf8(const std::string& text) {
  if (text.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string Utf8FromWide(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n,
                        nullptr, nullptr);
  return bytes;
}

namespace {

constexpr wchar_t kLongPrefix[] = L"\\\\?\\";
constexpr wchar_t kLongUncPrefix[] = L"\\\\?\\UNC\\";

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

std::wstring LongWidePath(const std::string& path) {
  std::wstring wide = WideFromUtf8(path);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  if (StartsWith(wide, kLongPrefix)) return wide;
  // GetFullPathNameW resolves "." and ".." by their names and takes a relative path from the
  // working folder (of its drive, for "C:name"); it knows no length limit of its own.
  const DWORD need = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (need > 0) {
    std::wstring full(need, L'\0');
    const DWORD got = ::GetFullPathNameW(wide.c_str(), need, full.data(), nullptr);
    if (got > 0 && got < need) {
      full.resize(got);
      wide = std::move(full);
    }
  }
  if (StartsWith(wide, L"\\\\")) return kLongUncPrefix + wide.substr(2);
  return kLongPrefix + wide;
}

std::string OwnFormOfWide(const std::wstring& path) {
  std::wstring plain = path;
  if (StartsWith(plain, kLongUncPrefix)) {
    plain = L"\\\\" + plain.substr(8);
  } else if (StartsWith(plain, kLongPrefix)) {
    plain = plain.substr(4);
  }
  // A drive's root keeps its separator ("C:/"); nothing else ends with one.
  while (plain.size() > 3 && (plain.back() == L'\\' || plain.back() == L'/')) plain.pop_back();
  for (wchar_t& c : plain) {
    if (c == L'\\') c = L'/';
  }
  return Utf8FromWide(plain);
}

std::optional<std::wstring> FinalPathOf(HANDLE handle) {
  // Room for the longest path there is: wine fails a call whose buffer is too small instead of
  // telling the size it needs.
  thread_local std::vector<wchar_t> buffer(32768);
  const DWORD n = ::GetFinalPathNameByHandleW(handle, buffer.data(),
                                              static_cast<DWORD>(buffer.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n == 0 || n >= buffer.size()) return std::nullopt;
  return std::wstring(buffer.data(), n);
}

namespace {

// Both texts up to `length` equal but for letter case, as the file system folds it.
bool EqualIgnoringCase(const wchar_t* a, const wchar_t* b, std::size_t length) {
  return length == 0 ||
         ::CompareStringOrdinal(a, static_cast<int>(length), b, static_cast<int>(length), TRUE) ==
             CSTR_EQUAL;
}

std::wstring WithoutEndSeparator(std::wstring path) {
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

}  // namespace

bool WideSamePath(const std::wstring& a, const std::wstring& b) {
  const std::wstring x = WithoutEndSeparator(a);
  const std::wstring y = WithoutEndSeparator(b);
  return x.size() == y.size() && EqualIgnoringCase(x.c_str(), y.c_str(), x.size());
}

bool WideAtOrBelow(const std::wstring& path, const std::wstring& folder) {
  const std::wstring p = WithoutEndSeparator(path);
  const std::wstring f = WithoutEndSeparator(folder);
  if (p.size() < f.size() || !EqualIgnoringCase(p.c_str(), f.c_str(), f.size())) return false;
  // Name by name: C:\site2 is not below C:\site.
  return p.size() == f.size() || p[f.size()] == L'\\';
}

namespace {

std::int64_t NanosecondsSince1970(const LARGE_INTEGER& time) {
  // FILETIME counts 100 ns steps since 1601.
  constexpr std::int64_t kSteps1601To1970 = 116444736000000000LL;
  return (time.QuadPart - kSteps1601To1970) * 100;
}

}  // namespace

FileStamp StampOfHandle(HANDLE handle) {
  FileStamp stamp;
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(handle, &info)) {
    stamp.identity = FileIdentity{
        info.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    stamp.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    stamp.links = info.nNumberOfLinks;
    stamp.mode = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  }
  FILE_BASIC_INFO basic{};
  if (::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
    stamp.mtimeNs = NanosecondsSince1970(basic.LastWriteTime);
    stamp.ctimeNs = NanosecondsSince1970(basic.ChangeTime);
  }
  // Windows keeps a file's ACL with it through every replacement used here.
  stamp.attributes = FileStamp::Attributes::kNone;
  return stamp;
}

HANDLE OpenWide(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags,
                bool shareNone) {
  const DWORD share = shareNone ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  return ::CreateFileW(path.c_str(), access, share, nullptr, disposition,
                       flags | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

int ErrnoFromWin32(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_NOT_SAME_DEVICE:
    case ERROR_INVALID_FUNCTION:  // no hard links on this file system
    case ERROR_NOT_SUPPORTED:
      return EXDEV;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

void RaiseWin32FileError(const std::string& action, const std::string& shown, DWORD error) {
  std::string why;
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
    why = "the file is open in another program";
  } else {
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (n > 0 && text != nullptr) {
      std::wstring message(text, n);
      while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                  message.back() == L'.' || message.back() == L' ')) {
        message.pop_back();
      }
      why = Utf8FromWide(message);
    }
    if (text != nullptr) ::LocalFree(text);
    if (why.empty()) why = "system error " + std::to_string(error);
  }
  throw PlatformError("FileSystem", action + " failed (" + shown + "): " + why,
                      ErrnoFromWin32(error));
}
