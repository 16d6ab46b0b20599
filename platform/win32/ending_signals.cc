// The console events that end a Windows process (Ctrl-C, Ctrl-Break, closing
// the console window, logging off, shutting down) have one owner here: the
// guarded files are removed, the terminal is restored, and the event goes on
// to the system's handler, which ends the process. The handler runs on a
// thread of its own while the run goes on, so a guarded file is opened
// shared for deletion: removing it while it is being written is allowed, and
// it is gone when the process's handles close.
#include "platform/ending_signals.h"

#include <windows.h>

#include <atomic>

#include "platform/guarded_paths.h"
#include "platform/win32/wide_text.h"

namespace zelvant {
namespace {

GuardedPaths<wchar_t, 32768> guardedPaths;
std::atomic<EndingAction> terminalRestore{nullptr};

BOOL WINAPI onEndingEvent(DWORD) {
  guardedPaths.forEachArmed([](const wchar_t* path) { DeleteFileW(path); });
  if (const EndingAction restore = terminalRestore.load()) restore();
  return FALSE;  // the next handler, in the end the system's: the process ends
}

}  // namespace

void installEndingSignalHandlers() {
  static const bool installed = SetConsoleCtrlHandler(onEndingEvent, TRUE) != 0;
  static_cast<void>(installed);
}

void keepFileSizeLimitFromEnding() {}

void setTerminalRestore(EndingAction restore) {
  installEndingSignalHandlers();
  terminalRestore.store(restore);
}

RemoveOnEndingSignal::RemoveOnEndingSignal(const std::string& path) {
  const std::optional<std::wstring> wide = wideName(path);
  if (!wide) return;
  installEndingSignalHandlers();
  slot_ = guardedPaths.arm(*wide);
}

RemoveOnEndingSignal::~RemoveOnEndingSignal() { release(); }

void RemoveOnEndingSignal::release() {
  guardedPaths.release(slot_);
  slot_ = -1;
}

}  // namespace zelvant
