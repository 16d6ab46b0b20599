#include "platform/shell_quote.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvant {
namespace {

using namespace std::string_literals;

// The forms; tests/process/normal_run.sh has a shell read them back.
TEST(QuotedForShell, PlainNamesStayAndOthersAreQuoted) {
  const struct {
    std::string name;
    std::string quoted;
  } cases[] = {
      {"DATA.prn", "DATA.prn"},
      {"sub/dir-1/A_B+C%@=,:.prn", "sub/dir-1/A_B+C%@=,:.prn"},
      {"my data/X.prn", "'my data/X.prn'"},
      {"it's.prn", "'it'\\''s.prn'"},
      {"$(id)`id`;|&<>*?[]~!#{}\\\".prn", "'$(id)`id`;|&<>*?[]~!#{}\\\".prn'"},
      {"\xb3\x5c.prn", "'\xb3\x5c.prn'"},  // a Big5 name whose second byte is a backslash
      {"資料.prn", "'資料.prn'"},
      {"a\nb\x1b[2J.prn", "$'a\\012b\\033[2J.prn'"},
      {"tab\t'\\.prn", "$'tab\\011\\'\\\\.prn'"},
      {"-x.prn", "./-x.prn"},
      {"-x y.prn", "'./-x y.prn'"},
      {"", "''"},
  };
  for (const auto& c : cases) EXPECT_EQ(quotedForShell(c.name), c.quoted) << c.name;
}

}  // namespace
}  // namespace zelvant
