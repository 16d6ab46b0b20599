// Program start on Windows: CreateProcessW with the program's full path, never
// through cmd.exe, so that no character of the argument is interpreted.
#include "platform/process.h"

#include <windows.h>

#include <cctype>
#include <vector>

#include "platform/system_console.h"
#include "platform/win32/command_quoting.h"
#include "platform/win32/wide_text.h"

namespace zelvant {

// A path of MAX_PATH - 1 characters, each up to three bytes in the console's
// encoding (the programs use no long-path prefix).
const std::size_t kLongestPath = std::size_t{3} * (MAX_PATH - 1);

namespace {

bool endsWithExe(std::wstring_view name) {
  if (name.size() < 4) return false;
  std::wstring tail(name.substr(name.size() - 4));
  for (wchar_t& c : tail) c = static_cast<wchar_t>(towlower(c));
  return tail == L".exe";
}

// Only a program file: a batch file would run through cmd.exe.
bool isProgramFile(const std::wstring& path) {
  if (!endsWithExe(path)) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring joinedPath(std::wstring_view directory, std::wstring_view name) {
  std::wstring path(directory);
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path.push_back(L'\\');
  path.append(name);
  return path;
}

std::wstring ownDirectory() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      std::wstring path(buffer.data(), length);
      const std::size_t slash = path.find_last_of(L"\\/");
      return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::wstring environmentPath() {
  const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (size == 0) return {};
  std::wstring path(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(L"PATH", path.data(), size);
  path.resize(length < size ? length : 0);
  return path;
}

// The full path of the program `name`: a name with a directory part as it
// stands; else beside the running program, then in each directory of PATH
// (not the current directory). ".exe" is added to a name without it.
std::optional<std::wstring> findProgramPath(std::string_view name) {
  const std::optional<std::wstring> given = wideName(name);
  if (!given || given->empty()) return std::nullopt;
  const std::wstring file = endsWithExe(*given) ? *given : *given + L".exe";
  if (file.find_first_of(L"\\/:") != std::wstring::npos) {
    if (isProgramFile(file)) return file;
    return std::nullopt;
  }
  const std::wstring own = ownDirectory();
  if (!own.empty() && isProgramFile(joinedPath(own, file))) return joinedPath(own, file);
  std::wstring_view directories;
  const std::wstring path = environmentPath();
  directories = path;
  while (!directories.empty()) {
    const std::size_t semicolon = directories.find(L';');
    std::wstring_view directory = directories.substr(0, semicolon);
    if (directory.size() >= 2 && directory.front() == L'"' && directory.back() == L'"')
      directory = directory.substr(1, directory.size() - 2);
    if (!directory.empty() && isProgramFile(joinedPath(directory, file)))
      return joinedPath(directory, file);
    if (semicolon == std::wstring_view::npos) break;
    directories.remove_prefix(semicolon + 1);
  }
  return std::nullopt;
}

// Ctrl-C and Ctrl-Break reach the program that runs (it shares the console),
// not the caller, while this lives.
BOOL WINAPI ignoreInterrupt(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

class InterruptsToChild {
 public:
  InterruptsToChild() { SetConsoleCtrlHandler(ignoreInterrupt, TRUE); }
  ~InterruptsToChild() { SetConsoleCtrlHandler(ignoreInterrupt, FALSE); }
  InterruptsToChild(const InterruptsToChild&) = delete;
  InterruptsToChild& operator=(const InterruptsToChild&) = delete;
};

}  // namespace

std::string_view programNameOf(std::string_view argv0) {
  const std::size_t separator = argv0.find_last_of("\\/:");
  std::string_view name = separator == std::string_view::npos ? argv0 : argv0.substr(separator + 1);
  if (name.size() > 4) {
    std::string tail(name.substr(name.size() - 4));
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == ".exe") name.remove_suffix(4);
  }
  return name;
}

std::optional<std::string> findProgram(std::string_view name) {
  const std::optional<std::wstring> path = findProgramPath(name);
  if (!path) return std::nullopt;
  return fromWide(*path, nameEncoding());
}

RunResult runProgram(std::string_view name, std::string_view argument) {
  const std::optional<std::wstring> path = findProgramPath(name);
  if (!path) return {RunOutcome::notFound};
  const std::optional<std::wstring> program = wideName(name);
  const std::optional<std::wstring> given = wideName(argument);
  if (!program || !given) return {RunOutcome::couldNotStart};
  restoreTerminalMode();

  std::wstring commandLine = quotedCommandWord(*program) + L" " + quotedCommandWord(*given);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
      SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  PROCESS_INFORMATION child{};
  InterruptsToChild interruptsToChild;
  if (CreateProcessW(path->c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                     &startup, &child) == 0) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
      return {RunOutcome::notFound};
    // The command line is longer than the 32767 characters Windows passes.
    if (error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_INVALID_PARAMETER)
      return {RunOutcome::argumentTooLong};
    return {RunOutcome::couldNotStart};
  }
  CloseHandle(child.hThread);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(child.hProcess, &exitCode);
  CloseHandle(child.hProcess);
  return {RunOutcome::ended, static_cast<int>(exitCode)};
}

}  // namespace zelvant
