#include "platform/ending_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "platform/guarded_paths.h"

namespace zelvant {
namespace {

// The signals whose default action ends the process and that can be caught
// (SIGKILL and SIGSTOP cannot; the stop signals only stop).
std::vector<int> endingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,  SIGABRT, SIGBUS,
                              SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,  SIGALRM, SIGTERM,
                              SIGXCPU, SIGSYS,  SIGPROF, SIGIO,   SIGVTALRM};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGRTMIN
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) signals.push_back(s);
#endif
  return signals;
}

// The guarded files live outside any object: the handler reads them.
GuardedPaths<char, 4096> guardedPaths;
std::atomic<EndingAction> terminalRestore{nullptr};

// The plain handlers that were in place before ours: ours does its work and
// then hands over to them, so that they still end the run their own way.
using Handler = void (*)(int);
Handler previousHandlers[NSIG] = {};

extern "C" void onEndingSignal(int signalNumber) {
  const int savedErrno = errno;
  guardedPaths.forEachArmed([](const char* path) { ::unlink(path); });
  if (const EndingAction restore = terminalRestore.load()) restore();
  if (signalNumber > 0 && signalNumber < NSIG) {
    const Handler previous = previousHandlers[signalNumber];
    if (previous != nullptr) previous(signalNumber);
  }
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);  // delivered, with the default action, when this returns
  errno = savedErrno;
}

// A write beyond the file-size limit then fails with EFBIG instead of ending
// the process. A handler (not SIG_IGN) so that no program started from here
// inherits it.
extern "C" void onFileSizeLimit(int) {}

// The signals a user sends to end a run: a plain handler already in place for
// one of them ends the run its own way after ours. Any other signal that has a
// handler (a profiler's SIGPROF) is left to it.
bool isUserEnding(int signalNumber) {
  return signalNumber == SIGINT || signalNumber == SIGTERM || signalNumber == SIGHUP ||
         signalNumber == SIGQUIT;
}

void install(int signalNumber, Handler handler) {
  struct sigaction current {};
  if (::sigaction(signalNumber, nullptr, &current) != 0) return;
  // A signal ignored by whoever started us stays ignored; a handler that takes
  // siginfo (a sanitizer's, a debugger's) is not ours to chain and stays.
  if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler == SIG_IGN) return;
  if (current.sa_handler != SIG_DFL) {
    if (!isUserEnding(signalNumber) || signalNumber >= NSIG) return;
    previousHandlers[signalNumber] = current.sa_handler;
  }
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);  // one ending at a time
  ::sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void installEndingSignalHandlers() {
  static const bool installed = [] {
    for (int signalNumber : endingSignals()) install(signalNumber, onEndingSignal);
    return true;
  }();
  static_cast<void>(installed);
  keepFileSizeLimitFromEnding();
}

// Each time (one system call): whatever set the default action meanwhile,
// the limit is no signal from here on.
void keepFileSizeLimitFromEnding() { install(SIGXFSZ, onFileSizeLimit); }

void setTerminalRestore(EndingAction restore) {
  installEndingSignalHandlers();
  terminalRestore.store(restore);
}

RemoveOnEndingSignal::RemoveOnEndingSignal(const std::string& path) {
  installEndingSignalHandlers();
  slot_ = guardedPaths.arm(path);
}

RemoveOnEndingSignal::~RemoveOnEndingSignal() { release(); }

void RemoveOnEndingSignal::release() {
  guardedPaths.release(slot_);
  slot_ = -1;
}

}  // namespace zelvant
