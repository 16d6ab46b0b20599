// Fakes of the platform services for tests: a speaker that records, a clock
// that stands still, a timer fired by hand, a console whose transcript and
// standard-error copy go to strings, with its input from a script, and an
// in-memory file system.
#ifndef ZELVANT_TESTS_SUPPORT_FAKES_H_
#define ZELVANT_TESTS_SUPPORT_FAKES_H_

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "platform/speaker.h"
#include "platform/stream_input.h"
#include "platform/transcript.h"
#include "tests/support/fake_file_system.h"

namespace zelvant::testing {

struct SoundEvent {
  enum class Kind { tone, beep };
  Kind kind;
  int hz = 0;
  float ticks = 0.0f;
  bool operator==(const SoundEvent&) const = default;
};

inline SoundEvent toneEvent(int hz, float ticks) { return {SoundEvent::Kind::tone, hz, ticks}; }
inline SoundEvent beepEvent() { return {SoundEvent::Kind::beep}; }

// Records every tone and beep, in order.
class RecordingSpeaker : public Speaker {
 public:
  void tone(int hz, float ticks) override { events.push_back(toneEvent(hz, ticks)); }
  void beep() override { events.push_back(beepEvent()); }
  int beepCount() const;
  int toneCount() const;

  std::vector<SoundEvent> events;
};

class FixedClock : public Clock {
 public:
  FixedClock(std::string date = "1996-05-20", std::string time = "14:03:27")
      : date_(std::move(date)), time_(std::move(time)) {}
  DateTimeText now() override { return {date_, time_}; }

 private:
  std::string date_;
  std::string time_;
};

// Keeps what start() was given; fire() calls the handler while it runs.
class ManualTimer : public PeriodicTimer {
 public:
  void start(std::chrono::milliseconds startPeriod, std::function<void()> startHandler) override {
    period = startPeriod;
    handler = std::move(startHandler);
    running = true;
    ++starts;
  }
  void stop() override {
    running = false;
    ++stops;
  }
  // Calls the handler if the timer runs; returns whether it did.
  bool fire() {
    if (!running || !handler) return false;
    handler();
    return true;
  }

  std::chrono::milliseconds period{0};
  std::function<void()> handler;
  bool running = false;
  int starts = 0;
  int stops = 0;
};

// Console input fed from a string with the semantics of a pipe.
std::unique_ptr<ConsoleInput> scriptedInput(std::string script,
                                            ConsoleEncoding encoding = ConsoleEncoding::utf8);

// A console whose transcript (as when standard output is no terminal) goes to
// a string, and whose copies of ending messages (standard error) to another.
class TranscriptConsole {
 public:
  explicit TranscriptConsole(std::string script = "",
                             ConsoleEncoding encoding = ConsoleEncoding::utf8);
  TranscriptConsole(const TranscriptConsole&) = delete;
  TranscriptConsole& operator=(const TranscriptConsole&) = delete;

  Console& console() { return *console_; }
  const Screen& screen() const { return console_->screen(); }
  // The output lines written so far (a line still being written is not).
  const std::string& transcript() {
    console_->flush();
    return out_;
  }
  const std::string& errors() const { return err_; }
  // The transcript once the console has gone away (the last line included).
  std::string finish();

 private:
  std::string out_;
  std::string err_;
  std::unique_ptr<Console> console_;
};

// Everything a run uses, faked.
struct FakePlatform {
  explicit FakePlatform(std::string script = "", ConsoleEncoding encoding = ConsoleEncoding::utf8)
      : console(std::move(script), encoding) {}
  TranscriptConsole console;
  RecordingSpeaker speaker;
  FixedClock clock;
  ManualTimer timer;
  FakeFileSystem files;
  Platform platform{console.console(), speaker, clock, timer, files};
};

}  // namespace zelvant::testing

#endif  // ZELVANT_TESTS_SUPPORT_FAKES_H_
