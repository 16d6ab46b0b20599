/*
 * Classifies paths by what stat reports, finds where a file name starts, and serves standard error
 * and a steady clock, keeping no state between calls.
 */
#include "platform/command_environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "platform/system_console.h"
#include "platform/terminal_kind.h"

namespace zelvant {

bool isDirectory(const std::string& path) {
  struct stat status {};
  // stat follows symbolic links, so a link to a directory counts; a failed stat gives false.
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isSpecialFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode);
}

bool isStreamDevice(const std::string& path) {
  struct stat status {};
  // Narrower than isSpecialFile: block devices and sockets give false here.
  return ::stat(path.c_str(), &status) == 0 &&
         (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode));
}

std::size_t fileNameStart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // "out/a.txt" gives 4; "out/" also gives 4, its length, leaving an empty name.
  return slash == std::string_view::npos ? 0 : slash + 1;
}

void writeStandardError(std::string_view bytes) { writeConsoleBytes(STDERR_FILENO, bytes); }

bool standardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1 && takesEscapeSequences(std::getenv("TERM"));
}

double monotonicSeconds() {
  using namespace std::chrono;
  // The clock's zero point is arbitrary, so only differences between calls mean anything.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace zelvant
