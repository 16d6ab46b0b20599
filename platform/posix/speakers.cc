#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>
#include <string_view>
#include <thread>

#include "platform/sound.h"

namespace zelvant {
namespace {

// The PC speaker of a Linux virtual console: KDMKTONE starts a tone that the
// kernel stops after its duration.
class ConsoleToneSpeaker : public Speaker {
 public:
  explicit ConsoleToneSpeaker(int fd) : fd_(fd) {}
  void tone(int hz, float ticks) override {
    const std::chrono::microseconds duration = toneDuration(ticks);
    const long ms = std::max<long>(1, static_cast<long>((duration.count() + 500) / 1000));
    if (hz >= 20 && hz <= 32767) {
      const unsigned long period = 1193180ul / static_cast<unsigned long>(hz);
      ioctl(fd_, KDMKTONE, (static_cast<unsigned long>(ms) << 16) | period);
    }
    std::this_thread::sleep_for(duration);
  }
  void beep() override { tone(800, 0.25f * kTicksPerSecond); }

 private:
  int fd_;
};

bool onLinuxVirtualConsole(int fd) {
  char type = 0;
  if (isatty(fd) != 1 || ioctl(fd, KDGKBTYPE, &type) != 0) return false;
  return ioctl(fd, KDMKTONE, 0) == 0;  // allowed to sound (this call stops any tone)
}

}  // namespace

std::unique_ptr<Speaker> makeBellSpeaker() {
  const int fd = isatty(STDOUT_FILENO) == 1   ? STDOUT_FILENO
                 : isatty(STDERR_FILENO) == 1 ? STDERR_FILENO
                                              : -1;
  if (fd < 0) return std::make_unique<SilentSpeaker>();
  return makeBellOn(fd);
}

std::unique_ptr<Speaker> makeAutomaticSpeaker() {
  if (onLinuxVirtualConsole(STDOUT_FILENO))
    return std::make_unique<ConsoleToneSpeaker>(STDOUT_FILENO);
  if (isatty(STDOUT_FILENO) == 1) return makeBellSpeaker();
  return std::make_unique<SilentSpeaker>();
}

// Opened without waiting: a pipe that nobody reads fails to open (and the
// run goes on silent) instead of hanging it, and a full pipe drops a line.
LogSpeaker::LogSpeaker(const std::string& path)
    : fd_(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644)) {}

LogSpeaker::~LogSpeaker() {
  if (fd_ >= 0) close(fd_);
}

void LogSpeaker::append(const std::string& line) {
  if (fd_ < 0) return;
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t written = write(fd_, text.data(), text.size());
}

void LogSpeaker::tone(int hz, float ticks) { append(toneLogLine(hz, ticks)); }

void LogSpeaker::beep() { append("beep"); }

}  // namespace zelvant
