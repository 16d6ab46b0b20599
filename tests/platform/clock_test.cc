/*
 * Checks the clock's text form and its periodic timer. One table test builds instants from local
 * calendar fields and compares the date and time strings made from them. The timer tests count
 * handler calls in an atomic, because the handler runs on another thread, and cover stopping,
 * restarting and destruction.
 */
#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <thread>

#include "platform/system_clock.h"

namespace zelvant {
namespace {

// The fields go through mktime, so expectations hold in whatever time zone the test runs; tm has
// no sub-second field, so the milliseconds are added afterwards.
std::chrono::system_clock::time_point localInstant(int year, int month, int day, int hour,
                                                   int minute, int second, int millis) {
  struct tm local {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving applies on that date.
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(mktime(&local)) + std::chrono::milliseconds(millis);
}

TEST(DateTimeText, LocalTimeRoundedToTheNearestSecond) {
  struct Case {
    std::chrono::system_clock::time_point instant;
    const char* date;
    const char* time;
  };
  // Rounding happens before the split into date and time: 26.600 s gives 27, 27.499 s stays 27,
  // and 23:59:59.500 on 31 December carries into the next year.
  const Case cases[] = {
      {localInstant(1996, 5, 20, 14, 3, 27, 0), "1996-05-20", "14:03:27"},
      {localInstant(1996, 5, 20, 14, 3, 26, 600), "1996-05-20", "14:03:27"},
      {localInstant(1996, 5, 20, 14, 3, 27, 499), "1996-05-20", "14:03:27"},
      {localInstant(1999, 12, 31, 23, 59, 59, 500), "2000-01-01", "00:00:00"},
      {localInstant(2026, 1, 2, 3, 4, 5, 0), "2026-01-02", "03:04:05"},
  };
  for (const Case& c : cases) {
    const DateTimeText text = dateTimeText(c.instant);
    EXPECT_EQ(text.date, c.date);
    EXPECT_EQ(text.time, c.time);
  }
}

// Waits (without a time limit of its own: the test's timeout guards) until `done`.
template <typename Predicate>
void waitFor(Predicate done) {
  while (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(ThreadTimer, CallsTheHandlerOnItsOwnThreadUntilStopped) {
  std::atomic<int> calls{0};
  std::atomic<bool> otherThread{false};
  const std::thread::id self = std::this_thread::get_id();
  // Declared after the variables its handler captures by reference, so it is destroyed, and
  // thereby stopped, before they are.
  ThreadTimer timer;
  timer.start(std::chrono::milliseconds(2), [&] {
    otherThread = std::this_thread::get_id() != self;
    ++calls;
  });
  waitFor([&] { return calls.load() >= 3; });
  timer.stop();
  const int afterStop = calls.load();
  // Five periods of 2 ms: a timer still running would very likely change the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(calls.load(), afterStop);
  EXPECT_TRUE(otherThread.load());
  timer.stop();  // idempotent

  timer.start(std::chrono::milliseconds(1), [&] { ++calls; });  // starts again
  waitFor([&] { return calls.load() > afterStop; });
}

TEST(ThreadTimer, NoCallBeforeOnePeriodAndTheDestructorStops) {
  std::atomic<int> calls{0};
  {
    ThreadTimer timer;
    timer.start(std::chrono::hours(1), [&] { ++calls; });
  }  // returns at once: the destructor stops the wait
  EXPECT_EQ(calls.load(), 0);
  ThreadTimer never;
  never.stop();  // stopping a timer never started is fine
}

}  // namespace
}  // namespace zelvant
