/*
 * Formats local time and runs a handler periodically on a thread. start() and stop() steer run()
 * through stopping_, which mutex_ guards, and wake_ cuts its wait short. The handler is called
 * with the mutex released, so it may call stop() itself.
 */
#include "platform/system_clock.h"

#include <cstdio>

namespace zelvant {

DateTimeText dateTimeText(std::chrono::system_clock::time_point instant) {
  using namespace std::chrono;
  // Half a second added before the floor rounds to the nearest: 12:00:00.500 becomes 12:00:01,
  // 12:00:00.499 stays 12:00:00.
  const auto rounded = floor<seconds>(instant + milliseconds(500));
  const time_t seconds = system_clock::to_time_t(time_point_cast<system_clock::duration>(rounded));
  const std::tm local = localTime(seconds);
  char date[40];
  char time[40];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return {date, time};
}

void ThreadTimer::start(std::chrono::milliseconds period, std::function<void()> handler) {
  stop();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
  }
  thread_ = std::thread(&ThreadTimer::run, this, period, std::move(handler));
}

void ThreadTimer::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // A thread cannot join itself: a stop() from the handler only sets the flag, and run() returns
  // at its next wait.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void ThreadTimer::run(std::chrono::milliseconds period, const std::function<void()>& handler) {
  using Steady = std::chrono::steady_clock;
  const Steady::duration step = period.count() > 0 ? Steady::duration(period) : Steady::duration(1);
  Steady::time_point next = Steady::now() + step;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (wake_.wait_until(lock, next, [&] { return stopping_; })) return;
    lock.unlock();
    handler();
    lock.lock();
    next += step;
    const Steady::time_point now = Steady::now();
    // With a period of 100 ms, a call due at 100 that ends at 350 is followed by one at 450, not
    // by a burst for 200 and 300.
    if (next <= now) next = now + step;  // late: start the count again
  }
}

}  // namespace zelvant
