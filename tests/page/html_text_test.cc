/*
 * Checks the helpers that prepare text for the page: escaping of markup and unusable bytes, short
 * coordinates, and numbers without the blanks that align them in the report. Each test compares
 * inputs with their exact output.
 */
#include "page/html_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelvant::page {
namespace {

TEST(HtmlText, EscapesMarkupAndReplacesBytesThatBreakADocument) {
  struct Case {
    std::string in;
    std::string out;
  };
  // A bad sequence gives one replacement for each byte, as the cut and overlong cases show, while
  // a well-formed but unwanted character gives one in all. The literal with \xff is split because
  // the b after it would be read as another hex digit.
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

TEST(HtmlText, CoordinatesHaveAtMostTwoDecimals) {
  EXPECT_EQ(coordinate(12.5), "12.5");
  EXPECT_EQ(coordinate(-3.0), "-3");
  EXPECT_EQ(coordinate(0.254), "0.25");
  // Rounding gives a negative zero here, which must be written without its sign.
  EXPECT_EQ(coordinate(-0.001), "0");
}

TEST(HtmlText, TrimmedFieldDropsTheAlignmentBlanks) {
  EXPECT_EQ(trimmedField("   .478913"), ".478913");
  EXPECT_EQ(trimmedField(" -1.2345E+07"), "-1.2345E+07");
  EXPECT_EQ(trimmedField("          0"), "0");
}

}  // namespace
}  // namespace zelvant::page
