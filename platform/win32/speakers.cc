// The speakers of a Windows run: Beep sounds the tones (the PC speaker on old
// machines, the sound card since Windows 7); the bell is BEL on the console.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <string_view>
#include <thread>

#include "platform/sound.h"
#include "platform/win32/wide_text.h"

namespace zelvant {
namespace {

// Beep's frequency range.
constexpr int kLowestHz = 37;
constexpr int kHighestHz = 32767;

class BeepSpeaker : public Speaker {
 public:
  void tone(int hz, float ticks) override {
    const std::chrono::microseconds duration = toneDuration(ticks);
    const DWORD ms = static_cast<DWORD>(std::max<long long>(1, (duration.count() + 500) / 1000));
    // Beep waits for the tone to end; a tone it cannot sound still lasts.
    if (hz < kLowestHz || hz > kHighestHz || Beep(static_cast<DWORD>(hz), ms) == 0)
      std::this_thread::sleep_for(duration);
  }
  void beep() override { tone(800, 0.25f * kTicksPerSecond); }
};

bool isConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

}  // namespace

std::unique_ptr<Speaker> makeBellSpeaker() {
  const int fd = isConsole(STD_OUTPUT_HANDLE) ? 1 : isConsole(STD_ERROR_HANDLE) ? 2 : -1;
  if (fd < 0) return std::make_unique<SilentSpeaker>();
  return makeBellOn(fd);
}

// Tones on a console; a run whose output goes to a file or a pipe is silent,
// as on POSIX.
std::unique_ptr<Speaker> makeAutomaticSpeaker() {
  if (isConsole(STD_OUTPUT_HANDLE)) return std::make_unique<BeepSpeaker>();
  return std::make_unique<SilentSpeaker>();
}

namespace {

// A log opened for appending only: each write lands at the end, also when
// several processes share the file.
int openAppendLog(const std::string& path) {
  const std::optional<std::wstring> name = wideName(path);
  if (!name) return -1;
  const HANDLE handle =
      CreateFileW(name->c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_APPEND | _O_BINARY);
  if (fd < 0) CloseHandle(handle);
  return fd;
}

}  // namespace

LogSpeaker::LogSpeaker(const std::string& path) : fd_(openAppendLog(path)) {}

LogSpeaker::~LogSpeaker() {
  if (fd_ >= 0) _close(fd_);
}

void LogSpeaker::append(const std::string& line) {
  if (fd_ < 0) return;
  const std::string text = line + "\n";
  [[maybe_unused]] const int written = _write(fd_, text.data(), static_cast<unsigned>(text.size()));
}

void LogSpeaker::tone(int hz, float ticks) { append(toneLogLine(hz, ticks)); }

void LogSpeaker::beep() { append("beep"); }

}  // namespace zelvant
