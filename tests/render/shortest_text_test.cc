// The export's value text: the text std::to_chars writes for a float without
// a format, in each of its forms and at the edges where the form changes.
#include "render/shortest_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace zelvant {
namespace {

std::string reference(float value) {
  char buffer[64];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

TEST(ShortestText, WritesEachFormAsToCharsDoes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::pair<float, const char*> cases[] = {
      {0.47887325f, "0.47887325"},  // below 1
      {-0.0125f, "-0.0125"},
      {0.00012f, "0.00012"},  // as long as 1.2e-04: fixed
      {0.0001f, "1e-04"},     // shorter in the exponent form
      {9.9001345e-06f, "9.9001345e-06"},
      {12.5f, "12.5"},  // the point among the digits
      {-2.5f, "-2.5"},
      {1234567.9f, "1234567.9"},
      {1.0000001f, "1.0000001"},  // eight digits, the point after the first
      // Nine significant digits (the first apart from the word of the others)
      // in each form.
      {0.100000024f, "0.100000024"},
      {0.000100000005f, "0.000100000005"},  // the longest text below 1
      {10.0000105f, "10.0000105"},
      {1000000.06f, "1000000.06"},  // the point after the seventh digit
      {1.00000075e-36f, "1.00000075e-36"},
      {10.0f, "10"},  // whole numbers
      {-200.0f, "-200"},
      {99999.0f, "99999"},
      {275113.0f, "275113"},
      {100000.0f, "1e+05"},       // fewer characters as 1e+05
      {12300000.0f, "12300000"},  // as long as 1.23e+07: fixed
      {1e7f, "1e+07"},
      {33554592.0f, "33554592"},    // exact digits, not the shortest 33554590
      {123456790.0f, "123456792"},  // the float nearest, written exactly
      {100000008.0f, "100000008"},
      {1000000061440.0f, "1000000061440"},  // the longest whole number in fixed form
      {1.5e10f, "1.5e+10"},
      {3.4028235e38f, "3.4028235e+38"},  // the largest float
      {1e-45f, "1e-45"},                 // the smallest subnormal
      {1.1754944e-38f, "1.1754944e-38"},
      {0.0f, "0"},
      {-0.0f, "-0"},
      {inf, "inf"},
      {-inf, "-inf"},
      {nan, "nan"},
      {-nan, "-nan"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(shortestText(value), expected) << expected;
    EXPECT_EQ(shortestText(value), reference(value)) << expected;
  }
}

// Bit patterns spread over every float, both signs (bench/
// shortest_text_exhaustive.cc checks all of them, outside the tests).
TEST(ShortestText, EqualsToCharsAcrossTheFloats) {
  int checked = 0;
  for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 4099) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    ASSERT_EQ(shortestText(value), reference(value)) << std::hex << bits;
    ++checked;
  }
  // Whole numbers (a path of their own): each up to 1000, then spread to two
  // million.
  for (std::uint32_t n = 1; n <= 2000000; n += n < 1000 ? 1 : 97) {
    const auto value = static_cast<float>(n);
    ASSERT_EQ(shortestText(value), reference(value)) << n;
    ASSERT_EQ(shortestText(-value), reference(-value)) << n;
    ++checked;
  }
  EXPECT_GT(checked, 1000000);
}

TEST(ShortestText, WritesAtTheGivenPlaceAndSaysWhereItEnds) {
  char buffer[kShortestTextRoom + 2] = {};
  buffer[0] = '[';
  char* end = writeShortestText(buffer + 1, -0.47887325f);
  *end = ']';
  EXPECT_EQ(std::string(buffer, end + 1), "[-0.47887325]");
}

}  // namespace
}  // namespace zelvant
