// The Big5 encoding of the system's texts: ASCII passes unchanged, every
// other character of the table becomes its two bytes, and the buffer form
// writes what the string form returns.
#include "platform/big5.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvant {
namespace {

TEST(Big5, EncodesTheTextsCharacterByCharacter) {
  struct Case {
    std::string utf8;
    std::string big5;
    int width;
  } cases[] = {
      {"", "", 0},
      {"Study  n1", "Study  n1", 9},
      {"σ", "\xA3\x6D", 2},
      {"─│", "\xA2\x77\xA2\x78", 4},
      {"   Σ", "   \xA3\x55", 5},
      {"1989的Wai",
       "1989\xAA\xBA"
       "Wai",
       9},
      {"\xE2\x82\xAC", "?", 2},  // a character outside the table (a programming error)
      {"a\xA3", "a?", 1},        // a stray continuation byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toBig5(c.utf8), c.big5) << c.utf8;
    std::string out(c.utf8.size() + 4, '#');
    const std::size_t length = toBig5(c.utf8, out.data());
    EXPECT_EQ(out.substr(0, length), c.big5) << c.utf8;
    EXPECT_EQ(out.substr(length), std::string(out.size() - length, '#')) << c.utf8;
    EXPECT_EQ(big5Width(c.utf8), c.width) << c.utf8;
  }
}

// isAscii reads eight bytes at a time: a byte of 0x80 or more is found in
// every position of a word and of the tail after the last whole word.
TEST(Big5, FindsANonAsciiByteAtAnyPosition) {
  for (std::size_t size = 0; size <= 19; ++size) {
    const std::string plain(size, 'x');
    EXPECT_TRUE(isAscii(plain)) << size;
    for (std::size_t at = 0; at < size; ++at) {
      std::string text = plain;
      text[at] = static_cast<char>(0x80);
      EXPECT_FALSE(isAscii(text)) << size << " " << at;
      text[at] = '\x7F';
      EXPECT_TRUE(isAscii(text)) << size << " " << at;
    }
  }
}

}  // namespace
}  // namespace zelvant
