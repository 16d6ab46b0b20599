// The clock and the periodic timer of the progress screen.
#ifndef ZELVANT_PLATFORM_CLOCK_H_
#define ZELVANT_PLATFORM_CLOCK_H_

#include <chrono>
#include <functional>
#include <string>

namespace zelvant {

// Date and time of one instant, rounded to the nearest second.
struct DateTimeText {
  std::string date;  // YYYY-MM-DD
  std::string time;  // HH:MM:SS, 24-hour
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTimeText now() = 0;
};

// Calls a handler every period until stopped; the first call comes one period
// after start. The handler may run on another thread: it must touch no data
// of the run (timerBeep only sounds the speaker).
class PeriodicTimer {
 public:
  virtual ~PeriodicTimer() = default;
  virtual void start(std::chrono::milliseconds period, std::function<void()> handler) = 0;
  // Returns when no handler call is running or will run. Idempotent.
  virtual void stop() = 0;
};

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_CLOCK_H_
