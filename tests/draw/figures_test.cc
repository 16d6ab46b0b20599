/*
 * Checks the logarithmic scale, the fitting of text to a width and the SVG text of a forest
 * figure. Effects and bounds are passed in as natural logarithms, while tick labels on a
 * logarithmic axis show the ratios themselves. The figure tests share the rows built by twoStudies
 * and search the returned SVG with regular expressions, so they also depend on the class names and
 * the order of attributes in the markup.
 */
#include "draw/figures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace draw {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

// Lets the cases be written as ratios. Each must be above zero, as the logarithm of zero is minus
// infinity.
std::vector<double> logs(std::initializer_list<double> values) {
  std::vector<double> out;
  for (double v : values) out.push_back(std::log(v));
  return out;
}

// A ratio axis: ticks at 1, 2 and 5 times powers of ten over the range (the
// null, 1, always among them), only powers of ten when it is wide; the ends
// are ticks just outside the values.
TEST(LogScale, TicksAtRoundRatiosAroundTheValues) {
  struct Case {
    const char* name;
    std::vector<double> core, reach;
    std::vector<std::string> labels;
  };
  // In the first case the reach 0.07 to 6.53 sets the ends, 0.05 and 10 being the next round
  // ratios outside it. Over eight powers of ten, only every second power gets a tick.
  const Case cases[] = {
      {"bcg-like",
       logs({1, 0.49, 0.34, 0.7, 0.2, 1.56}),
       logs({0.07, 6.53}),
       {"0.05", "0.1", "0.2", "0.5", "1", "2", "5", "10"}},
      {"near one", logs({1, 0.9, 1.2}), {}, {"0.5", "1", "2"}},
      {"wide", logs({1, 1e-4, 1e4}), {}, {"0.0001", "0.01", "1", "100", "10000"}},
  };
  for (const Case& c : cases) {
    const Scale s = logScale(c.core, c.reach);
    EXPECT_TRUE(s.logarithmic) << c.name;
    EXPECT_THAT(s.labels, ElementsAreArray(c.labels)) << c.name;
    // The loop indexes both vectors by the tick count, so unequal sizes must stop the test.
    ASSERT_EQ(s.ticks.size(), s.labels.size());
    for (std::size_t i = 0; i < s.ticks.size(); ++i) {
      // Ticks are logarithms and labels are ratios, hence the exp; the tolerance is relative
      // because labels run from 0.0001 to 10000.
      EXPECT_NEAR(std::exp(s.ticks[i]), std::stod(s.labels[i]), 1e-9 * std::stod(s.labels[i]))
          << c.name;
    }
    EXPECT_DOUBLE_EQ(s.low, s.ticks.front());
    EXPECT_DOUBLE_EQ(s.high, s.ticks.back());
  }
}

TEST(LogScale, MapsLogValuesLinearlyOntoPixels) {
  const Scale s = logScale(logs({1, 0.5, 2}), {});
  // 0.0 is the logarithm of 1. The logarithms of 2 and 0.5 differ only in sign, so both must lie
  // equally far from it in pixels.
  const double one = s.at(0.0, 100, 400);
  EXPECT_NEAR(s.at(std::log(2.0), 100, 400) - one, one - s.at(std::log(0.5), 100, 400), 1e-9);
}

TEST(TextWidth, FitsWithoutCuttingACharacter) {
  const std::string name = "\xe9\x95\xb7\xe3\x81\x84\xe5\x90\x8d\xe5\x89\x8d abc";  // 長い名前 abc
  EXPECT_GT(textWidth("\xe9\x95\xb7", 12), textWidth("a", 12));
  // The loop stops before the whole name fits, so each pass has to cut and must end in the
  // ellipsis.
  for (double width = 7; width < textWidth(name, 12); width += 3) {
    const std::string fitted = fitText(name, width, 12);
    // The ellipsis takes three bytes in UTF-8; with a shorter string the size() - 3 below would
    // wrap around.
    ASSERT_GE(fitted.size(), 3u);
    EXPECT_EQ(fitted.substr(fitted.size() - 3), "\xe2\x80\xa6") << width;  // …
    const std::string start = fitted.substr(0, fitted.size() - 3);
    EXPECT_EQ(name.compare(0, start.size(), start), 0) << width;
    // Ends on a character boundary: the next byte of the name starts one.
    if (start.size() < name.size()) {
      // UTF-8 continuation bytes have the form 10xxxxxx, which masking with 0xC0 turns into 0x80.
      // Finding one here would mean the cut fell inside a character.
      EXPECT_NE(static_cast<unsigned char>(name[start.size()]) & 0xC0, 0x80) << width;
    }
    EXPECT_LE(textWidth(fitted, 12), width + 1e-9) << width;
  }
  EXPECT_EQ(fitText(name, 1000, 12), name);
}

// The estimates are logarithms even when logarithmic is false; the flag changes only how the axis
// treats them.
ForestFigure twoStudies(bool logarithmic) {
  ForestFigure f;
  f.title = "t";
  f.labelHeading = "Study";
  f.effectHeading = "Risk ratio [95% CI]";
  f.weightHeading = "Weight";
  f.logarithmic = logarithmic;
  FigureRow a;
  a.label = "<b>A & \"B\"</b>";
  a.estimate = std::log(0.5);
  a.lower = std::log(0.25);
  a.upper = std::log(1.0);
  a.weight = 75;
  a.effectText = "0.50 [0.25, 1.00]";
  a.weightText = "75.0%";
  // The copy keeps the estimate, upper bound and both texts of the first row, so the printed
  // weight of "far" does not match its 25. The tests read only the drawn sizes.
  FigureRow b = a;
  b.label = "far";
  b.lower = std::log(1e-6);  // far out: an arrow
  b.weight = 25;
  // This row has no weight and must not be drawn as a study square: the test below expects exactly
  // two.
  FigureRow pooled;
  pooled.kind = RowKind::overall;
  pooled.label = "RE";
  pooled.estimate = std::log(0.5);
  pooled.lower = std::log(0.3);
  pooled.upper = std::log(0.8);
  f.rows = {a, b, pooled};
  f.pooled = pooled.estimate;
  return f;
}

// Returns the attribute from the first element whose class attribute is exactly cls and comes
// first in the tag. An absent element and an empty attribute both give an empty string, so compare
// with a value that is not empty.
std::string attribute(const std::string& svg, const std::string& cls, const std::string& name) {
  std::smatch m;
  const std::regex element("<[a-z]+ class=\"" + cls + "\"[^>]*?\\b" + name + "=\"([^\"]*)\"");
  return std::regex_search(svg, m, element) ? std::string(m[1]) : std::string();
}

TEST(ForestFigure, NamesAreTextAndSquaresFollowTheWeights) {
  const std::string svg = forestFigure(twoStudies(true), "f");
  EXPECT_THAT(svg, HasSubstr("&lt;b&gt;A &amp; &quot;B&quot;&lt;/b&gt;"));
  EXPECT_THAT(svg, Not(HasSubstr("<b>")));
  std::vector<double> sides;
  const std::regex square("class=\"study-square\"[^>]*width=\"([0-9.]+)\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), square); it != std::sregex_iterator();
       ++it) {
    sides.push_back(std::stod((*it)[1]));
  }
  ASSERT_EQ(sides.size(), 2u);
  // The weight sets the area, not the side: 75 to 25 is 3 in area but only about 1.73 in side
  // length. The tolerance leaves room for rounded widths in the SVG.
  EXPECT_NEAR(sides[0] * sides[0] / (sides[1] * sides[1]), 3.0, 0.05);  // areas 75 : 25
}

TEST(ForestFigure, AnIntervalPastTheAxisEndsInAnArrowAndTheNullIsAtOne) {
  const std::string svg = forestFigure(twoStudies(true), "f");
  EXPECT_THAT(svg, HasSubstr("data-clipped-low=\"true\""));
  // The second argument of forestFigure, "f", prefixes the marker's id, and the reference has to
  // carry the same prefix.
  EXPECT_THAT(svg, HasSubstr("marker-start=\"url(#f-arrow)\""));
  EXPECT_EQ(attribute(svg, "null-line", "data-value"), "1");
  // The null line stands at the x of the tick labelled 1.
  const std::regex one("class=\"tick\" data-value=\"1\" x1=\"([0-9.]+)\"");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, one));
  // The two positions are compared as text, so the line and the tick must be printed with the same
  // digits.
  EXPECT_EQ(attribute(svg, "null-line", "x1"), std::string(m[1]));
  // On a linear axis the logarithms are plotted as they stand, none above 0, so nothing is marked
  // with the value 1.
  EXPECT_EQ(forestFigure(twoStudies(false), "f").find("data-value=\"1\" x1"), std::string::npos);
}

}  // namespace
}  // namespace draw
