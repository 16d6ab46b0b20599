#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/command_environment.h"

namespace zelvant {
namespace {

// The delay of the progress line: seconds written with a point, 0 or more;
// anything else (or nothing) is the second of the default.
TEST(ProgressDelayTest, SecondsFromTheEnvironmentElseOne) {
  struct Case {
    const char* setting;  // null: not set
    double seconds;
  };
  const Case cases[] = {
      {nullptr, 1.0}, {"", 1.0},    {"0", 0.0},     {"2.5", 2.5}, {"1000", 1000.0},
      {"-1", 1.0},    {"x", 1.0},   {"2s", 1.0},    {" 2", 1.0},  {"1e3", 1.0},
      {"inf", 1.0},   {"nan", 1.0}, {"0.000", 0.0},
  };
  for (const Case& c : cases) {
    if (c.setting != nullptr) setenv("ZELVANT_PROGRESS_AFTER", c.setting, 1);
    EXPECT_EQ(progressDelaySeconds(), c.seconds) << (c.setting ? c.setting : "(not set)");
    unsetenv("ZELVANT_PROGRESS_AFTER");
  }
}

}  // namespace
}  // namespace zelvant
