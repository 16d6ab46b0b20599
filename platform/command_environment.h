// What the zelvant command needs of its environment beyond the file system
// seam: the kind of a path, standard error and whether it is a terminal, and
// a monotonic clock and the delay of its progress line.
#ifndef ZELVANT_PLATFORM_COMMAND_ENVIRONMENT_H_
#define ZELVANT_PLATFORM_COMMAND_ENVIRONMENT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace zelvant {

// Whether `path` names an existing directory.
bool isDirectory(const std::string& path);

// Whether `path` names an existing file that is neither a regular file nor a
// directory (a device, a pipe, a socket).
bool isSpecialFile(const std::string& path);

// Whether `path` names a device or a pipe that is written as it is (a
// character device such as /dev/null or a terminal, a named pipe; NUL, CON
// or a pipe on Windows), rather than replaced by a new file.
bool isStreamDevice(const std::string& path);

// Where the file name of `path` begins: after its last directory separator
// ("/"; on Windows also "\\" and a drive's ":"), 0 when it has none.
std::size_t fileNameStart(std::string_view path);

// Writes `bytes` to standard error (errors ignored).
void writeStandardError(std::string_view bytes);

// Whether standard error is a terminal that takes escape sequences (one that
// is not dumb, platform/terminal_kind.h): where a progress line may be drawn.
bool standardErrorIsTerminal();

// Seconds on a monotonic clock.
double monotonicSeconds();

// The seconds a run takes before its progress line is drawn: the value of
// ZELVANT_PROGRESS_AFTER when it is a number of seconds (0 or more, written
// with a point), else 1. Tests set it to see the line of a short run.
double progressDelaySeconds();

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_COMMAND_ENVIRONMENT_H_
