/*
 * Answers questions about paths, standard error and elapsed time; the checks that ask the system
 * about a path convert it to UTF-16 first and answer false when that fails.
 */
#include "platform/command_environment.h"

#include <windows.h>

#include <chrono>

#include "platform/system_console.h"
#include "platform/win32/wide_text.h"

namespace zelvant {

bool isDirectory(const std::string& path) {
  const std::optional<std::wstring> name = wideName(path);
  if (!name || name->empty()) return false;
  const DWORD attributes = GetFileAttributesW(name->c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // as a directory.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool isSpecialFile(const std::string& path) {
  const std::optional<std::wstring> name = wideName(path);
  if (!name || name->empty() || isDirectory(path)) return false;
  // A device (NUL, CON, COM1) or a pipe is no file on a disk.
  const HANDLE file =
      CreateFileW(name->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  // Access 0 is enough to query the type; a name that cannot be opened is not special.
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool special = GetFileType(file) != FILE_TYPE_DISK;
  CloseHandle(file);
  return special;
}

bool isStreamDevice(const std::string& path) { return isSpecialFile(path); }

std::size_t fileNameStart(std::string_view path) {
  // The colon covers drive-relative names: "C:a.txt" gives 2; "dir\" gives 4, its size, so the
  // name is empty.
  const std::size_t separator = path.find_last_of("\\/:");
  return separator == std::string_view::npos ? 0 : separator + 1;
}

void writeStandardError(std::string_view bytes) { writeConsoleBytes(2, bytes); }

bool standardErrorIsTerminal() {
  DWORD mode = 0;
  // GetConsoleMode fails on a file or pipe, so redirected output gives false.
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

double monotonicSeconds() {
  // The clock's epoch is unspecified: only differences between two calls have meaning.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace zelvant
