/*
 * Checks that trimmedField drops the leading blanks of a printed number and changes nothing else.
 */
#include "page/html_text.h"

#include <gtest/gtest.h>

namespace zelvant::page {
namespace {

TEST(HtmlText, TrimmedFieldDropsTheAlignmentBlanks) {
  EXPECT_EQ(trimmedField("   .478913"), ".478913");
  EXPECT_EQ(trimmedField(" -1.2345E+07"), "-1.2345E+07");
  EXPECT_EQ(trimmedField("          0"), "0");
}

}  // namespace
}  // namespace zelvant::page
