/*
 * Table-driven checks of sheet::parseNumber and sheet::isMissing on literal cell texts: which
 * become a double under a given decimal mark, which give nullopt, and which count as no value.
 */
#include "sheet/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string_view>

namespace {

TEST(ParseNumber, ReadsWhatASpreadsheetWrites) {
  struct Case {
    std::string_view text;
    char decimal;
    double value;
  };
  const Case cases[] = {
      {"1", '.', 1.0},      {"-2.5", '.', -2.5},
      {"+3", '.', 3.0},     {"1e-3", '.', 1e-3},
      {"1E+2", '.', 100.0}, {".5", '.', 0.5},
      {"5.", '.', 5.0},     {"-0", '.', -0.0},
      {"0.1", '.', 0.1},    {"1.2345678901234501E-2", '.', 1.2345678901234501e-2},
      {"0,5", ',', 0.5},    {"-1,25e1", ',', -12.5},
      {",5", ',', 0.5},     {"7", ',', 7.0},
  };
  for (const Case& c : cases) {
    const std::optional<double> value = sheet::parseNumber(c.text, c.decimal);
    // The assertion ends the test here, since the lines below dereference the optional.
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(*value, c.value) << c.text;
    // -0.0 == 0.0 holds for doubles, so the comparison above would accept "-0" read as plain zero;
    // the sign bit tells them apart.
    EXPECT_EQ(std::signbit(*value), std::signbit(c.value)) << c.text;
  }
}

TEST(ParseNumber, RefusesAnythingElse) {
  struct Case {
    std::string_view text;
    char decimal;
  };
  // The decimal mark is strict both ways: "1,5" fails under '.' and "1.5" under ','. "1e999"
  // exceeds a double's range and gives nullopt, not infinity.
  const Case cases[] = {
      {"", '.'},       {"+", '.'},    {"-", '.'},    {"+-1", '.'},       {"--1", '.'},
      {"1.2.3", '.'},  {"1,5", '.'},  {"1.5", ','},  {"1.234,5", ','},   {"nan", '.'},
      {"NaN", '.'},    {"inf", '.'},  {"-inf", '.'}, {"+Infinity", '.'}, {"1e999", '.'},
      {"-1e999", '.'}, {"0x10", '.'}, {"1 ", '.'},   {" 1", '.'},        {"abc", '.'},
      {"1e", '.'},     {"1e+", '.'},  {"12%", '.'},  {".", '.'},         {",", ','},
      {"1_000", '.'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sheet::parseNumber(c.text, c.decimal), std::nullopt)
        << c.text << " with " << c.decimal;
  }
}

TEST(IsMissing, EmptyCellsAndTheMarksOfAMissingValue) {
  // Spelling counts exactly: "NaN" is missing here, "nan" is not below.
  for (std::string_view cell : {"", "NA", "NaN", "#N/A", "N/A", "n/a"}) {
    EXPECT_TRUE(sheet::isMissing(cell)) << cell;
  }
  // A value, an error of a formula, or a mark this reader does not take.
  for (std::string_view cell :
       {"0", "-", ".", "na", "nan", "Na", "#DIV/0!", "#VALUE!", "NULL", "N.A.", "NA1", "none"}) {
    EXPECT_FALSE(sheet::isMissing(cell)) << cell;
  }
}

}  // namespace
