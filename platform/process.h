// The command interpreter of the launcher: starts a program with one
// argument, without a shell, and waits until it has ended.
#ifndef ZELVANT_PLATFORM_PROCESS_H_
#define ZELVANT_PLATFORM_PROCESS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zelvant {

class Console;

// The longest file name (path) the system takes, in bytes.
extern const std::size_t kLongestPath;

enum class RunOutcome {
  ended,            // the program ran and ended (exitStatus or signal tells how)
  notFound,         // no such program beside the launcher or on PATH
  couldNotStart,    // found, but the system could not start it
  argumentTooLong,  // the argument (with the environment) is more than the system passes
};

struct RunResult {
  RunOutcome outcome;
  int exitStatus = 0;           // the exit status, or 128 + the signal that ended it
  int signal = 0;               // the signal that ended the program, 0 if it exited
  std::string signalName = {};  // its name, such as "SIGKILL"
};

// Where `name` is found: a name with a '/' as it stands; else the directory of
// the running program first (/proc/self/exe), then each directory of PATH.
std::optional<std::string> findProgram(std::string_view name);

// The name a program was started by, from its argv[0]: the last component of
// the path (on Windows the part after the last '\\', '/' or ':', without
// ".exe" in any case); empty when there is none.
std::string_view programNameOf(std::string_view argv0);

// Runs the program `name` with `argument` as its only argument, exactly as
// given (no shell: blanks, quotes and metacharacters reach it unchanged), and
// waits for it to end. While it runs, Ctrl-C and Ctrl-\ reach the program,
// not the caller; the child starts with the default signal actions.
RunResult runProgram(std::string_view name, std::string_view argument);

// The same while `console` hands the terminal over: the terminal is in its
// normal mode while the program runs, and the console goes on below its output.
RunResult runProgram(Console& console, std::string_view name, std::string_view argument);

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_PROCESS_H_
