// The clock and the periodic timer of a real run.
#ifndef ZELVANT_PLATFORM_SYSTEM_CLOCK_H_
#define ZELVANT_PLATFORM_SYSTEM_CLOCK_H_

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/clock.h"

namespace zelvant {

// The local time of an instant, in the time zone the system is set to (each
// system has its own).
std::tm localTime(std::time_t instant);

// Local date and time of one instant, rounded to the nearest second.
DateTimeText dateTimeText(std::chrono::system_clock::time_point instant);

class SystemClock : public Clock {
 public:
  DateTimeText now() override { return dateTimeText(std::chrono::system_clock::now()); }
};

// Runs the handler on a thread of its own, every period on the monotonic
// clock; a call that comes late does not make the next ones come sooner.
class ThreadTimer final : public PeriodicTimer {
 public:
  ThreadTimer() = default;
  ~ThreadTimer() override { stop(); }
  ThreadTimer(const ThreadTimer&) = delete;
  ThreadTimer& operator=(const ThreadTimer&) = delete;

  // Starting a running timer stops it first.
  void start(std::chrono::milliseconds period, std::function<void()> handler) override;
  void stop() override;

 private:
  void run(std::chrono::milliseconds period, const std::function<void()>& handler);

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_SYSTEM_CLOCK_H_
