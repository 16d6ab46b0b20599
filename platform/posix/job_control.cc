#include "platform/job_control.h"

#include <signal.h>

#include <atomic>
#include <cerrno>

namespace zelvant {
namespace {

std::atomic<EndingAction> stopAction{nullptr};
std::atomic<EndingAction> resumeAction{nullptr};

extern "C" void onContinue(int) {
  const int savedErrno = errno;
  if (const EndingAction resume = resumeAction.load()) resume();
  errno = savedErrno;
}

// Runs the stop action, then stops the program as the signal would have,
// and puts this handler back and runs the resume action once it continues.
extern "C" void onStop(int signalNumber) {
  const int savedErrno = errno;
  if (const EndingAction stop = stopAction.load()) stop();
  struct sigaction ours {};
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  ::sigaction(signalNumber, &defaults, &ours);
  sigset_t stopSignal;
  sigemptyset(&stopSignal);
  sigaddset(&stopSignal, signalNumber);
  ::raise(signalNumber);
  ::sigprocmask(SIG_UNBLOCK, &stopSignal, nullptr);  // stops here until continued
  ::sigaction(signalNumber, &ours, nullptr);
  // Continued, or never stopped (a process group without a shell to continue
  // it is not stopped by the terminal): take the terminal back either way.
  if (const EndingAction resume = resumeAction.load()) resume();
  errno = savedErrno;
}

void install(int signalNumber, void (*handler)(int)) {
  struct sigaction current {};
  if (::sigaction(signalNumber, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  ::sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void setJobControlActions(EndingAction stop, EndingAction resume) {
  static const bool installed = [] {
    install(SIGTSTP, onStop);
    install(SIGCONT, onContinue);
    return true;
  }();
  static_cast<void>(installed);
  stopAction.store(stop);
  resumeAction.store(resume);
}

}  // namespace zelvant
