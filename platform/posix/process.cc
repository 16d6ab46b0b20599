/*
 * Looks up a program by name and runs it with one argument until it ends. runProgram resolves the
 * name through findProgram, restores the terminal's own mode, spawns the program and turns its
 * wait status into a RunResult. A SignalsToChild object covers the span from before the spawn to
 * the return, and the spawn attributes keep its effect from reaching the child.
 */
#include "platform/process.h"

#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/console.h"
#include "platform/system_console.h"

extern char** environ;

namespace zelvant {

const std::size_t kLongestPath = PATH_MAX - 1;  // PATH_MAX counts the closing NUL

namespace {

std::string nameOfSignal(int signalNumber) {
  // Null for a number without an abbreviation; 9 gives "KILL", hence "SIGKILL".
  const char* abbreviation = sigabbrev_np(signalNumber);
  return abbreviation != nullptr ? "SIG" + std::string(abbreviation)
                                 : "signal " + std::to_string(signalNumber);
}

std::string joinedPath(std::string_view directory, std::string_view name) {
  std::string path;
  path.reserve(directory.size() + 1 + name.size());
  path.append(directory);
  path.push_back('/');
  path.append(name);
  return path;
}

bool isExecutableFile(const std::string& path) {
  struct stat status {};
  // Directories can carry execute permission too, so only regular files count; stat follows
  // symbolic links.
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

std::string ownDirectory() {
  std::vector<char> buffer(4096);
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return {};
  // readlink writes no closing NUL, so the length bounds the text.
  std::string path(buffer.data(), static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Ignores Ctrl-C and Ctrl-\ in the caller while it lives.
class SignalsToChild {
 public:
  SignalsToChild() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &savedInterrupt_);
    sigaction(SIGQUIT, &ignore, &savedQuit_);
  }
  ~SignalsToChild() {
    sigaction(SIGINT, &savedInterrupt_, nullptr);
    sigaction(SIGQUIT, &savedQuit_, nullptr);
  }
  SignalsToChild(const SignalsToChild&) = delete;
  SignalsToChild& operator=(const SignalsToChild&) = delete;

 private:
  struct sigaction savedInterrupt_ {};
  struct sigaction savedQuit_ {};
};

}  // namespace

std::string_view programNameOf(std::string_view argv0) {
  const std::size_t slash = argv0.find_last_of('/');
  // "/usr/bin/tool" gives "tool" and "dir/" gives an empty view; the result points into the
  // caller's text.
  return slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1);
}

std::optional<std::string> findProgram(std::string_view name) {
  if (name.empty()) return std::nullopt;
  const std::string program(name);
  if (program.find('/') != std::string::npos) {
    if (isExecutableFile(program)) return program;
    return std::nullopt;
  }
  const std::string own = ownDirectory();
  if (!own.empty() && isExecutableFile(joinedPath(own, program))) return joinedPath(own, program);
  const char* path = std::getenv("PATH");
  std::string_view directories = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  for (;;) {
    const std::size_t colon = directories.find(':');
    std::string_view directory = directories.substr(0, colon);
    // An empty entry, as in "/bin::/usr/bin" or an empty PATH, means the current directory.
    if (directory.empty()) directory = ".";
    const std::string candidate = joinedPath(directory, program);
    if (isExecutableFile(candidate)) return candidate;
    // Must come before the prefix is removed: npos + 1 is 0, so the last entry would be tried
    // forever.
    if (colon == std::string_view::npos) break;
    directories.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

RunResult runProgram(std::string_view name, std::string_view argument) {
  const std::optional<std::string> path = findProgram(name);
  if (!path) return {RunOutcome::notFound};
  // The child shares this terminal and would otherwise start in raw mode. A failed lookup returns
  // earlier and leaves the mode alone.
  restoreTerminalMode();

  // argv needs writable text, hence the copies; argv[0] is the name as given, not the path found.
  std::string program(name);
  std::string given(argument);
  char* argv[] = {program.data(), given.data(), nullptr};

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  // Ignored signals stay ignored across exec, so without this the child would inherit the SIGINT
  // and SIGQUIT settings made below.
  for (int signalNumber : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP}) {
    sigaddset(&defaults, signalNumber);
  }
  sigset_t noneBlocked;
  sigemptyset(&noneBlocked);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &noneBlocked);
  // Without these flags the signal set and mask above have no effect.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // Set before the spawn, so that no Ctrl-C can end the caller between the child's start and the
  // wait.
  SignalsToChild signalsToChild;
  pid_t child = 0;
  const int error = posix_spawn(&child, path->c_str(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns its error instead of setting errno. ENOENT can follow a successful lookup,
  // for instance when a script's interpreter is missing.
  if (error == ENOENT) return {RunOutcome::notFound};
  if (error == E2BIG) return {RunOutcome::argumentTooLong};
  if (error != 0) return {RunOutcome::couldNotStart};

  int status = 0;
  // A signal handled here interrupts the wait, which then resumes; after another error there is no
  // status to decode.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return {RunOutcome::ended, 0};
  }
  if (WIFEXITED(status)) return {RunOutcome::ended, WEXITSTATUS(status)};
  if (WIFSIGNALED(status)) {
    // A child killed by SIGKILL (9) gives exit status 137, signal 9 and "SIGKILL".
    return {RunOutcome::ended, 128 + WTERMSIG(status), WTERMSIG(status),
            nameOfSignal(WTERMSIG(status))};
  }
  return {RunOutcome::ended, 0};
}

}  // namespace zelvant
