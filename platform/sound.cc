/*
 * Chooses a speaker from a setting string and gives the bell its timing. The bell rings, waits and
 * reads the time through three callables, for which makeBellOn() supplies the real ones. A value
 * that cannot be used costs a warning on standard error and still yields a speaker.
 */
#include "platform/sound.h"

#include <charconv>
#include <cmath>
#include <thread>

#include "platform/system_console.h"

namespace zelvant {

std::string toneLogLine(int hz, float ticks) {
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, ticks);
  return "tone " + std::to_string(hz) + " " + std::string(digits, result.ptr);
}

std::chrono::microseconds toneDuration(float ticks) {
  // Written as a negation so that NaN, for which the comparison is false, gives no wait, as zero
  // and negative ticks do.
  if (!(ticks > 0.0f)) return std::chrono::microseconds(0);
  // One tick is 1 / 18.2 s, so 1.0 gives 54945 microseconds.
  const float micros = ticks / kTicksPerSecond * 1.0e6f;
  return std::chrono::microseconds(static_cast<long long>(std::lround(micros)));
}

BellSpeaker::BellSpeaker(std::function<void()> ring,
                         std::function<void(std::chrono::microseconds)> sleep,
                         std::function<TimePoint()> now)
    : ring_(std::move(ring)), sleep_(std::move(sleep)), now_(std::move(now)) {}

void BellSpeaker::tone(int, float ticks) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const TimePoint now = now_();
    // lastRing_ moves only when the bell rings: after a ring at 0 ms, tones at 100 and 300 ms are
    // silent and one at 400 ms rings. rang_ lets the first tone ring whatever the clock reads.
    if (!rang_ || now - lastRing_ >= kMinimumGap) {
      ring_();
      rang_ = true;
      lastRing_ = now;
    }
  }
  // Waits with the lock released, so that a beep from another thread is not held up for the whole
  // tone.
  sleep_(toneDuration(ticks));
}

void BellSpeaker::beep() {
  std::lock_guard<std::mutex> lock(mutex_);
  ring_();
  rang_ = true;
  lastRing_ = now_();
}

std::unique_ptr<Speaker> makeBellOn(int fd) {
  return std::make_unique<BellSpeaker>(
      [fd] { writeConsoleBytes(fd, "\a"); },
      [](std::chrono::microseconds duration) { std::this_thread::sleep_for(duration); },
      [] { return std::chrono::steady_clock::now(); });
}

std::unique_ptr<Speaker> makeSystemSpeaker(const char* setting) {
  const std::string_view value = setting == nullptr ? "" : setting;
  if (value.empty() || value == "auto") return makeAutomaticSpeaker();
  if (value == "bell") return makeBellSpeaker();
  if (value == "off") return std::make_unique<SilentSpeaker>();
  // A bare "log:" names no path and falls through to the warning.
  if (value.starts_with("log:") && value.size() > 4) {
    auto speaker = std::make_unique<LogSpeaker>(std::string(value.substr(4)));
    if (speaker->isOpen()) return speaker;
    writeConsoleBytes(
        2, "ZELVANT_SOUND: cannot open the log " + std::string(value.substr(4)) + "; sound off\n");
    return std::make_unique<SilentSpeaker>();
  }
  writeConsoleBytes(2, "ZELVANT_SOUND: unknown value \"" + std::string(value) +
                           "\" (auto, bell, off or log:PATH); using auto\n");
  return makeAutomaticSpeaker();
}

}  // namespace zelvant
