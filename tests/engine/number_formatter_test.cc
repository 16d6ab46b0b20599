#include "engine/number_formatter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "tests/support/number_text_reference.h"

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

TEST(StudyNumberField, RightAlignedInFiveCharacters) {
  struct Case {
    int study;
    const char* field;
  } cases[] = {{1, "    1"}, {12, "   12"},     {123, "  123"}, {2730, " 2730"},  {9999, " 9999"},
               {0, "    0"}, {10000, " 10000"}, {-5, "   -5"},  {-1234, " -1234"}};
  for (const Case& c : cases) {
    EXPECT_EQ(studyNumberField(c.study), c.field) << c.study;
    char room[kStudyNumberRoom];
    EXPECT_EQ(studyNumberField(c.study, room), c.field) << c.study;
  }
}

// The number text against a plain reading of the exact expansion, over many
// bit patterns (whole numbers, fractions, tiny and huge values).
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
  for (float v : values) EXPECT_EQ(numberText(v), referenceNumberText(v)) << v;
}

// Most values take a direct path whose digits come from one exact product
// (from 1e-5 up to 1e7) or from the integer part (up to 2^64), the others the
// exact expansion. On both sides of each power of ten from 1e-7 to 1e21 and of
// 2^24 and 2^64, both signs, the text and the field agree with the expansion.
TEST(NumberText, AgreesWithTheExactExpansionAroundEveryPowerOfTen) {
  std::vector<float> edges = {16777216.0f, 18446744073709551616.0f};
  for (int e = -7; e <= 21; ++e) edges.push_back(static_cast<float>(std::pow(10.0, e)));
  for (float edge : edges) {
    float below = edge;
    float above = edge;
    for (int step = 0; step < 64; ++step) {
      for (float v : {below, above, -below, -above}) {
        ASSERT_EQ(numberText(v), referenceNumberText(v)) << v;
        float stored = v;
        const std::string field = formatNumber(stored);
        ASSERT_EQ(field, referenceField(stored)) << v;
      }
      below = std::nextafter(below, 0.0f);
      above = std::nextafter(above, 1e30f);
    }
  }
}

// The value stored back is INT(v × 1000000 + 0.5) / 1000000 with INT the
// floor, bit for bit: halves go up, negative fractions down, and from 2^52 on
// the double has no fraction left.
TEST(FormatNumber, StoresTheFloorOfTheScaledValue) {
  std::vector<float> values = {-0.0f, 0.0000005f,  -0.0000005f,  -0.0000015f,   -2.5e-7f, 2.5e-7f,
                               -1.0f, -0.9999995f, 4503599616.f, -4503599616.f, 4.6e9f,   -4.6e9f,
                               1e30f, -3.4E+38f,   1e-30f,       -1e-30f};
  std::mt19937 random(11);
  std::uniform_int_distribution<std::uint32_t> bits;
  while (values.size() < 20000) {
    const auto v = std::bit_cast<float>(bits(random));
    if (std::isfinite(v)) values.push_back(v);
  }
  for (float v : values) {
    float stored = v;
    formatNumber(stored);
    const auto expected =
        static_cast<float>(std::floor(static_cast<double>(v) * 1000000.0 + 0.5) / 1000000.0);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(stored), std::bit_cast<std::uint32_t>(expected)) << v;
  }
}

// The buffer forms write their text and field and nothing past their spans.
TEST(NumberText, BufferFormsWriteOnlyIntoTheirSpans) {
  for (float v :
       {0.0f, -0.0000006f, 12.3456789f, -0.0123456f, 9999999.6f, -98765432.0f, 1e-20f, 3.4E+38f}) {
    char text[kNumberTextMaxLength + 1];
    text[kNumberTextMaxLength] = '#';
    const int length =
        writeNumberText(v, std::span<char, kNumberTextMaxLength>(text, kNumberTextMaxLength));
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(length)), referenceNumberText(v));
    EXPECT_EQ(text[kNumberTextMaxLength], '#');

    char field[kFieldWidth + 1];
    field[kFieldWidth] = '#';
    float stored = v;
    formatNumber(stored, std::span<char, kFieldWidth>(field, kFieldWidth));
    EXPECT_EQ(std::string(field, kFieldWidth), referenceField(stored));
    EXPECT_EQ(field[kFieldWidth], '#');

    // In place: the field at the start of its room, nothing written past it.
    char room[kFieldRoom + 1];
    room[kFieldRoom] = '#';
    float inPlace = v;
    formatNumberInPlace(inPlace, std::span<char, kFieldRoom>(room, kFieldRoom));
    EXPECT_EQ(std::string(room, kFieldWidth), referenceField(stored));
    EXPECT_EQ(inPlace, stored);
    EXPECT_EQ(room[kFieldRoom], '#');
  }
}

// No report prints an infinity or a NaN (the computation that overflows ends
// the run first), but the page and the exports format values of their own:
// such a value is the formatter's overflow, never a read beyond its digits.
TEST(FormatNumber, AnInfinityOrANanIsTheFieldOverflow) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const float v :
       {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), nan, -nan,
        std::bit_cast<float>(std::uint32_t{0x7F800001})}) {
    EXPECT_THROW(numberText(v), FieldOverflow) << v;
    EXPECT_THROW(formatWithoutStoring(v), FieldOverflow) << v;
  }
  // The largest float is still a number: 3.402823E+38, cut to its field.
  float largest = std::numeric_limits<float>::max();
  EXPECT_EQ(formatNumber(largest), " 3.4028E+38");
}

}  // namespace
}  // namespace zelvant
