/*
 * Checks how the console's encoding is chosen from the environment: a value in
 * ZELVANT_CONSOLE_ENCODING wins over the locale in LC_ALL, which decides when that variable is
 * unset.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/system_console.h"

namespace zelvant {
namespace {

TEST(ConsoleEncodingChoice, FromTheEnvironment) {
  struct Case {
    const char* setting;
    const char* locale;
    ConsoleEncoding encoding;
  };
  const Case cases[] = {
      {nullptr, "C", ConsoleEncoding::utf8},
      {nullptr, "zh_TW.BIG5", ConsoleEncoding::big5},  // installed or not
      {"utf-8", "zh_TW.BIG5", ConsoleEncoding::utf8},
      {"big5", "C.UTF-8", ConsoleEncoding::big5},
  };
  for (const Case& c : cases) {
    if (c.setting != nullptr) setenv("ZELVANT_CONSOLE_ENCODING", c.setting, 1);
    setenv("LC_ALL", c.locale, 1);
    EXPECT_EQ(systemConsoleEncoding(), c.encoding) << c.locale;
    // Cleared after each row, so a null setting later on still means unset.
    unsetenv("ZELVANT_CONSOLE_ENCODING");
    unsetenv("LC_ALL");
  }
}

}  // namespace
}  // namespace zelvant
