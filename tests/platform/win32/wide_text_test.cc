#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvant {
namespace {

// 資料 in Big5; its second character's trail byte is a letter-like byte.
const std::string kBig5Word = "\xb8\xea\xae\xc6";

TEST(WideText, NamesInBothEncodingsReachTheSystemAsUtf16) {
  EXPECT_TRUE(toWide(kBig5Word + ".txt", ConsoleEncoding::big5) == L"資料.txt");
  EXPECT_TRUE(toWide("資料.txt", ConsoleEncoding::utf8) == L"資料.txt");
  EXPECT_TRUE(toWide("", ConsoleEncoding::utf8) == L"");
  EXPECT_EQ(fromWide(L"資料.txt", ConsoleEncoding::big5), kBig5Word + ".txt");
  EXPECT_EQ(fromWide(L"資料.txt", ConsoleEncoding::utf8), "資料.txt");
}

TEST(WideText, ANameThatIsNoTextOfTheEncodingNamesNoFile) {
  EXPECT_EQ(toWide("\xff.txt", ConsoleEncoding::utf8), std::nullopt);
  EXPECT_EQ(toWide("\xc3", ConsoleEncoding::utf8), std::nullopt);
  EXPECT_EQ(toWide("\xb8", ConsoleEncoding::big5), std::nullopt);
  // Shown, such bytes become replacement characters instead of vanishing.
  EXPECT_TRUE(toWideShown("a\xff", ConsoleEncoding::utf8) == L"a\xfffd");
}

TEST(WideText, ACharacterBig5LacksBecomesAQuestionMark) {
  EXPECT_EQ(fromWide(L"\u00e9t\u00e9.txt", ConsoleEncoding::big5), "?t?.txt");
  EXPECT_EQ(fromWide(L"\U0001F600", ConsoleEncoding::utf8), "\xf0\x9f\x98\x80");
}

}  // namespace
}  // namespace zelvant
