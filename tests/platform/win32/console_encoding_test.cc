#include <gtest/gtest.h>
#include <windows.h>

#include "platform/system_console.h"
#include "platform/win32/wide_text.h"

namespace zelvant {
namespace {

// Without a console (the tests' output is a pipe or a file) the ANSI code page
// decides, unless the setting names an encoding; the names follow the choice.
TEST(ConsoleEncodingChoice, FromTheSettingElseTheCodePage) {
  const ConsoleEncoding byCodePage =
      GetACP() == 950 ? ConsoleEncoding::big5 : ConsoleEncoding::utf8;
  struct Case {
    const wchar_t* setting;
    ConsoleEncoding encoding;
  };
  const Case cases[] = {
      {nullptr, byCodePage},
      {L"big5", ConsoleEncoding::big5},
      {L"UTF-8", ConsoleEncoding::utf8},
  };
  for (const Case& c : cases) {
    _wputenv_s(L"ZELVANT_CONSOLE_ENCODING", c.setting != nullptr ? c.setting : L"");
    EXPECT_EQ(systemConsoleEncoding(), c.encoding);
    EXPECT_EQ(nameEncoding(), c.encoding);
  }
  _wputenv_s(L"ZELVANT_CONSOLE_ENCODING", L"");
  setNameEncoding(ConsoleEncoding::utf8);
}

}  // namespace
}  // namespace zelvant
