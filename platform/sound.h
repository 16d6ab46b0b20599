// The speakers of a real run, chosen by the setting ZELVANT_SOUND:
//   auto     the Linux console speaker on a Linux virtual console, else the
//            terminal bell when standard output is a terminal, else silent;
//            on Windows Beep when standard output is a console, else silent
//   bell     the terminal bell
//   off      silent
//   log:PATH one line per sound appended to PATH ("tone 1000 0.1", "beep")
#ifndef ZELVANT_PLATFORM_SOUND_H_
#define ZELVANT_PLATFORM_SOUND_H_

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/speaker.h"

namespace zelvant {

class SilentSpeaker : public Speaker {
 public:
  void tone(int, float) override {}
  void beep() override {}
};

// The log line of a tone: "tone <hz> <ticks>", ticks as the shortest decimal
// text of the float ("tone 1000 0.1", "tone 100 1").
std::string toneLogLine(int hz, float ticks);

// Appends each sound as one line to a file (opened with O_APPEND, one write a
// line, so that several processes may share it). Never waits.
class LogSpeaker : public Speaker {
 public:
  explicit LogSpeaker(const std::string& path);
  ~LogSpeaker() override;
  LogSpeaker(const LogSpeaker&) = delete;
  LogSpeaker& operator=(const LogSpeaker&) = delete;
  void tone(int hz, float ticks) override;
  void beep() override;
  bool isOpen() const { return fd_ >= 0; }

 private:
  void append(const std::string& line);
  int fd_ = -1;
};

// The terminal bell: once for a beep; a tone rings only when the last ring is
// long enough ago, so a sweep of short tones gives a few rings, not hundreds.
// A tone lasts its duration.
class BellSpeaker : public Speaker {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  static constexpr std::chrono::milliseconds kMinimumGap{400};

  BellSpeaker(std::function<void()> ring, std::function<void(std::chrono::microseconds)> sleep,
              std::function<TimePoint()> now);
  void tone(int hz, float ticks) override;
  void beep() override;

 private:
  std::function<void()> ring_;
  std::function<void(std::chrono::microseconds)> sleep_;
  std::function<TimePoint()> now_;
  std::mutex mutex_;  // the timer's thread and the run's share the bell
  bool rang_ = false;
  TimePoint lastRing_{};
};

// How long a tone of `ticks` clock ticks lasts.
std::chrono::microseconds toneDuration(float ticks);

// The system's speakers for "auto" and "bell" (each system has its own). The
// bell rings on standard output, else standard error, when one is a terminal
// or a console; with neither there is no bell to ring.
std::unique_ptr<Speaker> makeAutomaticSpeaker();
std::unique_ptr<Speaker> makeBellSpeaker();

// The bell of the console stream fd (1 or 2): BEL written to it.
std::unique_ptr<Speaker> makeBellOn(int fd);

// The speaker ZELVANT_SOUND chooses (`setting` may be null: auto). An unknown
// value gives one warning line on standard error and the default.
std::unique_ptr<Speaker> makeSystemSpeaker(const char* setting);

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_SOUND_H_
