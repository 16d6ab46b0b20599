// The real console on a pseudo-terminal: raw mode only while a key is read,
// and the terminal's mode restored afterwards, also when Ctrl-C ends the run.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/system_console.h"

namespace zelvant {
namespace {

bool cooked(int fd) {
  struct termios mode {};
  return tcgetattr(fd, &mode) == 0 && (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO);
}

// Runs `child` in a process on a new pseudo-terminal; returns its pid and
// the master side.
template <typename Child>
pid_t onTerminal(int* master, Child child) {
  const pid_t pid = forkpty(master, nullptr, nullptr, nullptr);
  if (pid == 0) _exit(child());
  return pid;
}

void waitUntilRaw(int master) {
  while (cooked(master)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(TerminalMode, RawOnlyWhileAKeyIsRead) {
  int master = -1;
  const pid_t pid = onTerminal(&master, [] {
    if (!cooked(STDIN_FILENO)) return 2;
    auto console = makeSystemConsole(ConsoleEncoding::utf8);
    const auto key = console->readKey();
    if (!cooked(STDIN_FILENO)) return 3;
    return key == std::optional<std::string>("\x1b[A") ? 0 : 4;
  });
  ASSERT_GT(pid, 0);
  waitUntilRaw(master);
  ASSERT_EQ(write(master, "\x1b[A", 3), 3);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  close(master);
}

TEST(TerminalMode, CtrlCWhileReadingRestoresTheMode) {
  int master = -1;
  const pid_t pid = onTerminal(&master, [] {
    auto console = makeSystemConsole(ConsoleEncoding::utf8);
    console->readKey();
    return 1;  // not reached: Ctrl-C ends the run
  });
  ASSERT_GT(pid, 0);
  waitUntilRaw(master);
  ASSERT_EQ(write(master, "\x03", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_TRUE(cooked(master));
  close(master);
}

}  // namespace
}  // namespace zelvant
