// The owner of the ending signals: on a signal it removes the guarded files
// (and only those still guarded) and restores the terminal, and the process
// still ends by that signal; a signal ignored by whoever started the process
// stays ignored.
#include "platform/ending_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zelvant {
namespace {

namespace fs = std::filesystem;

int restorePipe = -1;
void restoreForTest() { [[maybe_unused]] const ssize_t written = ::write(restorePipe, "R", 1); }

TEST(EndingSignals, RemoveGuardedFilesRestoreTheTerminalAndEndByTheSignal) {
  char pattern[] = "/tmp/zelvant-signals-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  for (int signalNumber : {SIGTERM, SIGUSR2, SIGILL}) {
    const fs::path guarded = dir / "guarded";
    const fs::path released = dir / "released";
    std::ofstream(guarded) << "x";
    std::ofstream(released) << "x";
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      restorePipe = fds[1];
      setTerminalRestore(restoreForTest);
      RemoveOnEndingSignal guard(guarded.string());
      RemoveOnEndingSignal done(released.string());
      done.release();
      ::raise(signalNumber);
      std::_Exit(99);  // not reached
    }
    ::close(fds[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    char restored = 0;
    EXPECT_EQ(::read(fds[0], &restored, 1), 1) << signalNumber;
    ::close(fds[0]);
    EXPECT_EQ(restored, 'R') << signalNumber;
    ASSERT_TRUE(WIFSIGNALED(status)) << signalNumber;
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    EXPECT_FALSE(fs::exists(guarded)) << signalNumber;
    EXPECT_TRUE(fs::exists(released)) << signalNumber;
  }
  fs::remove_all(dir);
}

// In a fresh process (the death test starts one), where the handlers are not
// installed yet: a signal ignored by the starter stays ignored, and a handler
// of another part of the process for a signal that is no user's way to end a
// run (a profiler's SIGPROF) stays and does not end the process.
int profilingTicks = 0;
void countTick(int) { ++profilingTicks; }

TEST(EndingSignals, IgnoredSignalsAndOtherHandlersStay) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::signal(SIGUSR1, SIG_IGN);
        ::signal(SIGPROF, countTick);
        installEndingSignalHandlers();
        ::raise(SIGUSR1);
        ::raise(SIGPROF);
        ::raise(SIGPROF);
        std::_Exit(profilingTicks == 2 ? 5 : 6);
      },
      ::testing::ExitedWithCode(5), "");
}

// A guard that cannot keep its name (too long for any path) says so, and the
// caller must then not create the file.
TEST(EndingSignals, NameTooLongCannotBeGuarded) {
  RemoveOnEndingSignal guard(std::string(5000, 'a'));
  EXPECT_FALSE(guard.ok());
  RemoveOnEndingSignal usual("/tmp/zelvant-never-created");
  EXPECT_TRUE(usual.ok());
}

}  // namespace
}  // namespace zelvant
