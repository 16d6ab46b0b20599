#include "engine/number_formatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace zelvant {
namespace {

struct FormatCase {
  float v;
  float stored;
  const char* text;
  const char* field;
};

class FormatNumberTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTable, RoundsInPlaceAndFillsElevenCharacters) {
  const FormatCase& c = GetParam();
  float v = c.v;
  const std::string field = formatNumber(v);
  EXPECT_EQ(field, c.field);
  EXPECT_EQ(field.size(), 11u);
  EXPECT_EQ(v, c.stored);
  EXPECT_EQ(numberText(v), c.text);
  // A second call changes neither the value nor the text.
  const float once = v;
  EXPECT_EQ(formatNumber(v), field);
  EXPECT_EQ(v, once);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, FormatNumberTable,
    ::testing::Values(FormatCase{0.0f, 0.0f, " 0", "          0"},
                      FormatCase{0.5f, 0.5f, " .5", "         .5"},
                      FormatCase{0.05f, 0.05f, " .05", "        .05"},
                      FormatCase{0.25f, 0.25f, " .25", "        .25"},
                      FormatCase{0.1234567f, 0.123457f, " .123457", "    .123457"},
                      FormatCase{-0.1234567f, -0.123457f, "-.123457", "   -.123457"},
                      FormatCase{0.0000004f, 0.0f, " 0", "          0"},
                      FormatCase{-0.0000004f, 0.0f, " 0", "          0"},
                      FormatCase{-0.0000005f, 0.0f, " 0", "          0"},
                      FormatCase{-0.0000006f, -0.000001f, "-.000001", "   -.000001"},
                      FormatCase{-2.5f, -2.5f, "-2.5", "       -2.5"},
                      FormatCase{12.3456789f, 12.345679f, " 12.34568", "   12.34568"},
                      FormatCase{123456.789f, 123456.789f, " 123456.8", "   123456.8"},
                      FormatCase{1234567.4f, 1234567.375f, " 1234567", "    1234567"},
                      FormatCase{9999999.0f, 9999999.0f, " 9999999", "    9999999"},
                      FormatCase{9999999.6f, 10000000.0f, " 1E+07", "      1E+07"},
                      FormatCase{10000000.0f, 10000000.0f, " 1E+07", "      1E+07"},
                      FormatCase{12345678.0f, 12345678.0f, " 1.234568E+07", " 1.2345E+07"},
                      FormatCase{-98765432.0f, -98765432.0f, "-9.876543E+07", "-9.8765E+07"},
                      FormatCase{3.4E+38f, 3.4E+38f, " 3.4E+38", "    3.4E+38"}));

// Values on both sides of the boundaries of the fixed form.
TEST(NumberText, FixedAndExponentFormBoundaries) {
  struct Case {
    float v;
    const char* text;
  } cases[] = {
      {1e-7f, " .0000001"},   // e = -7, n = 1: fixed
      {1.5e-7f, " 1.5E-07"},  // e = -8: the fixed form needs |e| <= 7
      {1e-8f, " 1E-08"},
      {0.01428571f, " 1.428571E-02"},
      {1234567.0f, " 1234567"},
      {12345670.0f, " 1.234567E+07"},
      {100.0f, " 100"},
      {9999999.5f, " 1E+07"},  // seven nines carry into a 1 one place further left
      {0.1f, " .1"},           // the exact expansion .1000000014... rounds to .1
      {-1e20f, "-1E+20"},
  };
  for (const Case& c : cases) EXPECT_EQ(numberText(c.v), c.text) << c.v;
}

// The digits come from the exact expansion cut after 16 digits, then rounded
// by the 8th digit alone: a value just below ...5 in the 8th place rounds down.
TEST(NumberText, EighthDigitAloneDecidesTheRounding) {
  // 0.12345675 is not a single; its nearest single is 0.123456746...: the 8th
  // digit is 4, so it rounds down although a double-rounded path might not.
  EXPECT_EQ(numberText(0.12345675f), " .1234567");
  EXPECT_EQ(numberText(1.0000005f), " 1");  // the nearest single is 1.00000047...
}

TEST(NumberForm, EchoFormHasOneTrailingBlank) {
  EXPECT_EQ(numberForm(12.0f), " 12 ");
  EXPECT_EQ(numberForm(-0.12f), "-.12 ");
  EXPECT_EQ(numberForm(0.0f), " 0 ");
}

TEST(StudyNumberField, RightAlignedInFiveCharacters) {
  EXPECT_EQ(studyNumberField(1), "    1");
  EXPECT_EQ(studyNumberField(12), "   12");
  EXPECT_EQ(studyNumberField(123), "  123");
  EXPECT_EQ(studyNumberField(2730), " 2730");
}

}  // namespace
}  // namespace zelvant

namespace zelvant {
namespace {

// The number text against a plain reading of the exact expansion, over many
// bit patterns (whole numbers, fractions, tiny and huge values).
std::string referenceText(float v) {
  char exact[200];
  std::snprintf(exact, sizeof exact, "%.150e", std::fabs(static_cast<double>(v)));
  std::string digits(1, exact[0]);
  digits += std::string(exact + 2, exact + 9);  // 8 significant digits, cut
  int exponent = std::atoi(std::strchr(exact, 'e') + 1) - 7;
  long long d = std::stoll(digits) / 10 + (digits[7] >= '5' ? 1 : 0);
  ++exponent;
  if (d == 10000000) {
    d = 1000000;
    ++exponent;
  }
  while (d % 10 == 0) {
    d /= 10;
    ++exponent;
  }
  const std::string D = std::to_string(d);
  const int n = static_cast<int>(D.size());
  std::string text(1, v < 0.0f ? '-' : ' ');
  if (std::abs(exponent) <= 7 && exponent + n <= 7) {
    if (exponent >= 0) return text + D + std::string(static_cast<std::size_t>(exponent), '0');
    if (exponent > -n) {
      return text + D.substr(0, static_cast<std::size_t>(n + exponent)) + "." +
             D.substr(static_cast<std::size_t>(n + exponent));
    }
    return text + "." + std::string(static_cast<std::size_t>(-(exponent + n)), '0') + D;
  }
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exponent + n - 1 < 0 ? '-' : '+',
                std::abs(exponent + n - 1));
  return text + D.substr(0, 1) + (n > 1 ? "." + D.substr(1) : "") + tail;
}

TEST(NumberText, AgreesWithTheExactExpansionOverManyValues) {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::uint32_t> bits;
  std::vector<float> values;
  for (int i = 0; i < 20000; ++i) {
    std::uint32_t b = bits(random);
    float v;
    std::memcpy(&v, &b, sizeof v);
    if (std::isfinite(v) && v != 0.0f) values.push_back(v);
  }
  for (int i = 1; i < 5000; ++i) {
    values.push_back(static_cast<float>(i));
    values.push_back(static_cast<float>(i) * 1000.0f);
    values.push_back(static_cast<float>(i) / 8.0f);
    values.push_back(static_cast<float>(i) / 1000.0f);
  }
  values.push_back(99999995.0f);
  values.push_back(16777216.0f * 1024.0f);
  for (float v : values) EXPECT_EQ(numberText(v), referenceText(v)) << v;
}

}  // namespace
}  // namespace zelvant
