/*
 * Replaces a file by writing a temporary one in the same directory and renaming it over the
 * target, so that whoever opens the name finds the old contents or the complete new ones. File and
 * standard output share one write loop.
 */
#include "platform/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/system_console.h"

namespace zelvant {
namespace {

bool writeAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A write may take only part: if 4 of 10 bytes go out, the next call sends the other 6.
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool replaceFileWith(const std::string& path, std::string_view bytes) {
  if (isDirectory(path)) return false;
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  int fd = -1;
  std::string temporary;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = directory + ".zelvant." + std::to_string(::getpid()) + "." +
                std::to_string(attempt) + ".tmp";
    // O_EXCL refuses an existing name, so a leftover ending in 0.tmp moves the search on to 1.tmp;
    // any other error ends it.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes);
  // close stands first so that the descriptor is closed even after a failed write.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

bool isDirectory(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isSameFile(const std::string& first, const std::string& second) {
  struct stat a {};
  struct stat b {};
  return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The first call sets this for the whole process; write then fails with EPIPE, which writeAll
// reports as false.
bool writeStandardOutput(std::string_view bytes) {
  // A closed pipe is a failed write, not the end of the process.
  static const bool ignored = [] {
    ::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)ignored;
  return writeAll(STDOUT_FILENO, bytes);
}

void writeStandardError(std::string_view bytes) { writeConsoleBytes(STDERR_FILENO, bytes); }

bool standardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

double monotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace zelvant
