// The escaping and number texts both wings write documents with.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "text/csv.h"
#include "text/html.h"
#include "text/json.h"
#include "text/number.h"

namespace text {
namespace {

TEST(HtmlText, EscapesMarkupAndReplacesBytesThatBreakADocument) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::vector<Case> cases{
      {"data/study1.txt", "data/study1.txt"},
      {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&#39;"},
      {"</script><svg onload=x>", "&lt;/script&gt;&lt;svg onload=x&gt;"},
      {"\u9664\u6578\u70ba 0 \u03c3di^2", "\u9664\u6578\u70ba 0 \u03c3di^2"},  // UTF-8 kept
      {std::string("a\xff"
                   "b"),
       "a\uFFFDb"},                                   // not UTF-8
      {std::string("\xe9\x99"), "\uFFFD\uFFFD"},      // cut sequence
      {std::string("\xc0\xaf"), "\uFFFD\uFFFD"},      // overlong
      {std::string("x\x01y\x7f"), "x\uFFFDy\uFFFD"},  // controls
      {std::string("\xc2\x85"), "\uFFFD"},            // C1 control
      {std::string("\xef\xbf\xbe"), "\uFFFD"},        // noncharacter
      {"tab\tline\n", "tab\tline\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(escaped(c.in), c.out) << c.in;
}

TEST(HtmlText, AppendsAfterWhatIsThere) {
  std::string out = "<p>";
  appendEscaped(out, "a&b");
  EXPECT_EQ(out, "<p>a&amp;b");
}

TEST(CsvField, QuotesWhatWouldOtherwiseReadDifferently) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rend", "\"cr\rend\""},
      {"   1.5", "\"   1.5\""},
      {"1.5 ", "\"1.5 \""},
      {"σdi^2", "σdi^2"},
      // A file name in Big5 or Latin-1: each byte that starts no UTF-8
      // character is U+FFFD, a truncated or overlong sequence too.
      {"\xb8\xea\xae\xc6.txt", "\uFFFD\uFFFD\uFFFD\uFFFD.txt"},
      {"caf\xe9,1.txt", "\"caf\uFFFD,1.txt\""},
      {"\xe4\xb8", "\uFFFD\uFFFD"},
      {"\xc0\xaf", "\uFFFD\uFFFD"},
      {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xf0\x9f\x98\x80 ok", "\xf0\x9f\x98\x80 ok"},
  };
  for (const auto& [given, expected] : cases) EXPECT_EQ(csvField(given), expected) << given;
}

TEST(JsonString, QuotesEscapesAndReplacesWhatIsNotUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "\"plain\""},
      {"", "\"\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"two\nlines\t\x01", "\"two\\nlines\\t\\u0001\""},
      {"σdi^2", "\"σdi^2\""},
      {std::string("a\xff"
                   "b"),
       "\"a\uFFFDb\""},
  };
  for (const auto& [given, expected] : cases) EXPECT_EQ(jsonString(given), expected) << given;
}

TEST(JsonString, EveryAsciiByteAsTheJsonLibraryWritesIt) {
  // The plain texts take a path of their own; each byte on either side of
  // its bounds (controls, space, quote, backslash, tilde, DEL) must come out
  // as the library's dump writes it, appended after what is there.
  for (int byte = 0; byte < 0x80; ++byte) {
    const std::string given = std::string("a") + static_cast<char>(byte) + "b";
    const std::string expected =
        nlohmann::json(given).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    EXPECT_EQ(jsonString(given), expected) << byte;
    std::string out = "x";
    appendJsonString(out, given);
    EXPECT_EQ(out, "x" + expected) << byte;
  }
}

TEST(Coordinate, HasAtMostTwoDecimals) {
  const std::pair<double, const char*> cases[] = {
      {12.5, "12.5"}, {-3.0, "-3"}, {0.254, "0.25"}, {-0.001, "0"}, {0.0, "0"}, {99.999, "100"},
  };
  for (const auto& [given, expected] : cases) EXPECT_EQ(coordinate(given), expected) << given;
}

std::string reference(double value) {
  char buffer[64];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

TEST(ShortestDoubleText, WritesEachFormAsToCharsDoes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<double, const char*> cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {0.30000000000000004, "0.30000000000000004"},
      {275113.0, "275113"},
      {1e22, "1e+22"},                                     // shorter in the exponent form
      {123456789012345680000.0, "123456789012345683968"},  // shorter fixed: its exact digits
      {0.001, "0.001"},                                    // as long as 1e-03: fixed
      {0.0001, "1e-04"},
      {0.00001, "1e-05"},
      {1.5e-5, "1.5e-05"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {5e-324, "5e-324"},  // the least subnormal
      {2.2250738585072014e-308, "2.2250738585072014e-308"},
      {inf, "inf"},
      {-inf, "-inf"},
      {nan, "nan"},
      {-nan, "-nan"},
  };
  for (const auto& [given, expected] : cases) {
    EXPECT_EQ(shortestDoubleText(given), expected) << expected;
  }
}

TEST(ShortestDoubleText, EqualsToCharsAcrossTheDoubles) {
  // Doubles of every exponent (random bit patterns), and whole numbers and
  // short decimals where the fixed and the exponent form meet.
  std::mt19937_64 bits(2023);
  std::vector<double> values;
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t pattern = bits();
    double value = 0;
    static_assert(sizeof value == sizeof pattern);
    std::memcpy(&value, &pattern, sizeof value);
    values.push_back(value);
  }
  // The point at every place of significands of 1 to 17 digits.
  for (int e = -30; e <= 30; ++e) {
    for (const double m : {1.0, 1.5, 9.999, 12345.0, 7.0 / 3.0, 1.23456789, 1.234567891,
                           1.2345678901234, 9.9999999999999})
      values.push_back(m * std::pow(10.0, e));
  }
  for (const double value : values) {
    if (std::isnan(value)) continue;  // the text of a NaN's payload is the library's
    ASSERT_EQ(shortestDoubleText(value), reference(value));
  }
}

}  // namespace
}  // namespace text
