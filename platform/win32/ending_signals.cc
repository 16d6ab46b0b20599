// The console events that end a Windows process (Ctrl-C, Ctrl-Break, closing
// the console window, logging off, shutting down) have one owner here: the
// guarded files are removed, the terminal is restored, and the event goes on
// to the system's handler, which ends the process. The handler runs on a
// thread of its own while the run goes on, so a guarded file is opened
// shared for deletion: removing it while it is being written is allowed, and
// it is gone when the process's handles close.
#include <windows.h>

#include <atomic>
#include <cstring>

#include "platform/ending_signals.h"
#include "platform/win32/wide_text.h"

namespace zelvant {
namespace {

constexpr int kSlots = 16;
constexpr std::size_t kPathCharacters = 32768;
enum SlotState : int { kFree = 0, kFilling = 1, kArmed = 2 };

struct Slot {
  std::atomic<int> state{kFree};
  wchar_t path[kPathCharacters] = {};
};
Slot slots[kSlots];
std::atomic<EndingAction> terminalRestore{nullptr};

BOOL WINAPI onEndingEvent(DWORD) {
  for (Slot& slot : slots) {
    if (slot.state.load() == kArmed) DeleteFileW(slot.path);
  }
  if (const EndingAction restore = terminalRestore.load()) restore();
  return FALSE;  // the next handler, in the end the system's: the process ends
}

}  // namespace

void installEndingSignalHandlers() {
  static const bool installed = SetConsoleCtrlHandler(onEndingEvent, TRUE) != 0;
  static_cast<void>(installed);
}

void setTerminalRestore(EndingAction restore) {
  installEndingSignalHandlers();
  terminalRestore.store(restore);
}

RemoveOnEndingSignal::RemoveOnEndingSignal(const std::string& path) {
  const std::optional<std::wstring> wide = wideName(path);
  if (!wide || wide->empty() || wide->size() >= kPathCharacters) return;
  installEndingSignalHandlers();
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(slots[i].path, wide->c_str(), (wide->size() + 1) * sizeof(wchar_t));
    slots[i].state.store(kArmed);
    slot_ = i;
    return;
  }
}

RemoveOnEndingSignal::~RemoveOnEndingSignal() { release(); }

void RemoveOnEndingSignal::release() {
  if (slot_ < 0) return;
  slots[slot_].state.store(kFree);
  slot_ = -1;
}

}  // namespace zelvant
