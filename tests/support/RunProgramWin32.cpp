// Starting a program for a test on Windows: CreateProcessW with pipes for its three standard
// streams, read on threads of their own so that neither fills up while the other is read.
#include <windows.h>

#include <stdexcept>
#include <thread>

#include "interpreter/Win32Files.h"
#include "support/RunProgram.h"

namespace {

// One argument as the C runtime's parser takes it apart again.
std::wstring Quoted(const std::wstring& arg) {
  // Plain arguments pass unchanged, backslashes included. An empty one must be quoted or it would
  // vanish from the command line.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are counted until the next character is known, as they are special only before a
    // quote: there each is doubled and one more escapes the quote, so one backslash and a quote
    // become three and a quote. Before other characters the run is copied as it was.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // The closing quote follows, so a trailing run is doubled; otherwise its last backslash would
  // escape that quote.
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// Reads until the pipe breaks, which happens only when every write handle is closed, this
// process's own included.
std::string ReadAll(HANDLE pipe) {
  std::string text;
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  return text;
}

// The environment of this process with `changes` over it, as CreateProcessW takes it.
std::wstring EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::wstring block;
  wchar_t* own = ::GetEnvironmentStringsW();
  // The entries lie back to back, each ended by a NUL, and an empty one ends the block.
  for (const wchar_t* entry = own; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    const std::wstring text = entry;
    bool replaced = false;
    for (const auto& [name, value] : changes) {
      const std::wstring prefix = WideFromUtf8(name) + L"=";
      // Names are compared without regard to case, as Windows treats them. The "=" belongs to the
      // prefix, so a change to PATH replaces "Path=..." but leaves "PATHEXT=..." alone.
      replaced = replaced || ::CompareStringOrdinal(text.c_str(), static_cast<int>(prefix.size()),
                                                   prefix.c_str(), static_cast<int>(prefix.size()),
                                                   TRUE) == CSTR_EQUAL;
    }
    if (!replaced) block += text + L'\0';
  }
  ::FreeEnvironmentStringsW(own);
  for (const auto& [name, value] : changes) {
    block += WideFromUtf8(name) + L"=" + WideFromUtf8(value) + L'\0';
  }
  return block + L'\0';
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input,
                         const std::vector<std::pair<std::string, std::string>>& env) {
  // Handles must be inheritable to serve as the child's standard streams.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE inRead, inWrite, outRead, outWrite, errRead, errWrite;
  if (!::CreatePipe(&inRead, &inWrite, &inherit, 0) ||
      !::CreatePipe(&outRead, &outWrite, &inherit, 0) ||
      !::CreatePipe(&errRead, &errWrite, &inherit, 0)) {
    throw std::runtime_error("CreatePipe failed");
  }
  // The child inherits only its own ends.
  ::SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

  // No application name is passed to CreateProcessW, so the program has to be the first token. The
  // string is not const because that call may write into the buffer.
  std::wstring commandLine = Quoted(WideFromUtf8(program));
  for (const std::string& a : args) commandLine += L" " + Quoted(WideFromUtf8(a));
  std::wstring environment = EnvironmentWith(env);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inRead;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  const BOOL started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW,
                                        environment.data(), nullptr, &startup, &process);
  // Closed whether or not the start succeeded. Were the write ends kept open here, ReadAll would
  // never see the end of the output.
  for (HANDLE h : {inRead, outWrite, errWrite}) ::CloseHandle(h);
  if (!started) {
    for (HANDLE h : {inWrite, outRead, errRead}) ::CloseHandle(h);
    throw std::runtime_error("CreateProcessW failed for " + program);
  }
  ProgramResult result;
  // Both readers run before any input is written, so a child that prints much while still reading
  // cannot block against this process. Each thread fills its own field of `result`, so no lock is
  // needed.
  std::thread outReader([&] { result.out = ReadAll(outRead); });
  std::thread errReader([&] { result.err = ReadAll(errRead); });
  DWORD wrote = 0;
  // A program that exits before reading all of it leaves the rest unwritten, as is fine.
  if (!input.empty()) {
    ::WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &wrote, nullptr);
  }
  ::CloseHandle(inWrite);
  // The join comes after the input pipe is closed, since a child that reads to the end of its
  // input would otherwise never finish.
  outReader.join();
  errReader.join();
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  // The code is unsigned and becomes negative when its top bit is set: 0xC0000005 is reported as
  // -1073741819.
  if (::GetExitCodeProcess(process.hProcess, &code)) result.exitCode = static_cast<int>(code);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  ::CloseHandle(outRead);
  ::CloseHandle(errRead);
  return result;
}
