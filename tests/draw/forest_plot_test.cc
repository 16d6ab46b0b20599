/*
 * Renders small hand-built forest plots to SVG text and checks the drawing by reading attributes
 * back out with regular expressions. Each test takes its own copy of one three-study table,
 * changes the fields it is about and calls renderForestPlot. Where geometry matters, marks() turns
 * the elements of one class into a map keyed by study number, so positions and sizes can be
 * compared.
 */
#include "draw/forest_plot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <string>

namespace draw {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Pairs the number that places a mark with the text printed for it. Nothing ties the two together,
// so study() can pass bare letters as texts.
ShownValue v(double value, const char* text) { return {value, text}; }

ForestRow study(int number, double estimate, double lower, double upper, std::optional<double> w) {
  ForestRow row;
  row.label = std::to_string(number);
  row.estimate = v(estimate, "e");
  row.lower = v(lower, "l");
  row.upper = v(upper, "u");
  row.weight = w;
  return row;
}

ForestPlot threeStudies() {
  ForestPlot plot;
  plot.id = "forest-test";
  plot.title = "Test plot";
  plot.estimateLabel = "di";
  plot.axisLabel = "di";
  plot.rows = {study(1, 0.4, -0.1, 0.9, 0.5), study(2, 0.2, 0.0, 0.4, 0.125),
               study(3, 0.8, 0.3, 1.3, 0.375)};
  PooledRow pooled;
  pooled.label = "d+";
  pooled.estimate = v(0.45f, ".45");
  pooled.lower = v(0.2f, ".2");
  pooled.upper = v(0.7f, ".7");
  plot.pooled.push_back(pooled);
  return plot;
}

// The attributes of every element with class `cls`, by data-study.
std::map<int, std::map<std::string, std::string>> marks(const std::string& svg,
                                                        const std::string& cls) {
  std::map<int, std::map<std::string, std::string>> out;
  // Matches only if class is the element's first attribute and equals cls exactly. The attribute
  // text ends at the first '>', so that character must be escaped inside values.
  const std::regex element("<[a-z]+ class=\"" + cls + "\"([^>]*)/?>");
  const std::regex attribute("([a-z0-9-]+)=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element);
       it != std::sregex_iterator(); ++it) {
    std::map<std::string, std::string> attributes;
    // The inner iterators point into this string, so it has to outlive the loop.
    const std::string body = (*it)[1];
    for (auto a = std::sregex_iterator(body.begin(), body.end(), attribute);
         a != std::sregex_iterator(); ++a) {
      attributes[(*a)[1]] = (*a)[2];
    }
    // Without data-study, operator[] inserts an empty string and stoi throws. Of two elements with
    // the same number the later one stays, so the map's size counts studies, not elements.
    out[std::stoi(attributes["data-study"])] = attributes;
  }
  return out;
}

TEST(ForestPlot, SquareAreasAreProportionalToTheWeights) {
  const std::string svg = renderForestPlot(threeStudies());
  auto squares = marks(svg, "study-square");
  ASSERT_EQ(squares.size(), 3u);
  const auto area = [&](int s) {
    return std::stod(squares[s]["width"]) * std::stod(squares[s]["height"]);
  };
  EXPECT_NEAR(std::stod(squares[1]["width"]), ForestGeometry::kLargestSquare, 0.01);
  // Area, not side, carries the weight: 0.125 / 0.5 is a quarter, so study 2's square has half the
  // side of study 1's.
  EXPECT_NEAR(area(2) / area(1), 0.125 / 0.5, 0.005);
  EXPECT_NEAR(area(3) / area(1), 0.375 / 0.5, 0.005);
}

TEST(ForestPlot, CentresFollowTheValuesOnOneLinearScale) {
  const std::string svg = renderForestPlot(threeStudies());
  auto squares = marks(svg, "study-square");
  const auto centre = [&](int s) {
    // x is the left edge and the squares differ in width, so edges alone would not line up with
    // the values. From 0.2 to 0.4 is half the step from 0.4 to 0.8, hence the factor 2 below.
    return std::stod(squares[s]["x"]) + std::stod(squares[s]["width"]) / 2.0;
  };
  // Equal value steps give equal pixel steps: 0.2 -> 0.4 -> 0.8.
  EXPECT_NEAR((centre(1) - centre(2)) * 2.0, centre(3) - centre(1), 0.05);
  // Rows stand at fixed spacing, in study order.
  const auto middle = [&](int s) {
    return std::stod(squares[s]["y"]) + std::stod(squares[s]["height"]) / 2.0;
  };
  EXPECT_NEAR(middle(2) - middle(1), ForestGeometry::kRowHeight, 0.02);
  EXPECT_NEAR(middle(3) - middle(2), ForestGeometry::kRowHeight, 0.02);
}

TEST(ForestPlot, BoundsBeyondTheAxisBecomeArrows) {
  ForestPlot plot = threeStudies();
  // The estimate 0.2 and the upper bound 0.4 stay as they were, so the arrow belongs at the low
  // end alone.
  plot.rows[1].lower = v(-60.0, "-60");  // far below every other value
  const std::string svg = renderForestPlot(plot);
  auto intervals = marks(svg, "study-interval");
  EXPECT_EQ(intervals[2]["data-clipped-low"], "true");
  EXPECT_EQ(intervals[2]["marker-start"], "url(#forest-test-arrow)");
  EXPECT_EQ(intervals[2].count("marker-end"), 0u);
  EXPECT_EQ(intervals[1].count("marker-start"), 0u);
  EXPECT_EQ(std::stod(intervals[2]["x1"]), ForestGeometry::kAxisLeft);
  EXPECT_THAT(svg, HasSubstr("<marker id=\"forest-test-arrow\""));
}

TEST(ForestPlot, ValuesNotComputedAreLeftOutOrShownAsSuch) {
  ForestPlot plot = threeStudies();
  plot.rows[2].weight.reset();  // the run ended before wi of study 3
  plot.rows[1].upper.reset();   // and before the upper bound of study 2
  plot.pooled.clear();          // and before d+
  const std::string svg = renderForestPlot(plot);
  EXPECT_EQ(marks(svg, "study-square").size(), 2u);
  EXPECT_EQ(marks(svg, "study-point").count(3), 1u);
  // The interval line needs both bounds; with one left, study 2 keeps just the mark of its lower
  // bound.
  EXPECT_EQ(marks(svg, "study-interval").count(2), 0u);
  EXPECT_EQ(marks(svg, "study-lower").count(2), 1u);
  EXPECT_EQ(marks(svg, "study-upper").count(2), 0u);
  EXPECT_THAT(svg, Not(HasSubstr("pooled-line")));
  EXPECT_THAT(svg, Not(HasSubstr("pooled-diamond")));
}

TEST(ForestPlot, PooledRowsDifferInFillAndTheFirstDrawsTheDashedLine) {
  ForestPlot plot = threeStudies();
  // This must be a copy, because the push_back below may move the vector's elements.
  PooledRow random = plot.pooled.front();
  random.label = "RE";
  random.style = PooledStyle::randomEffects;
  random.predictionLower = v(-0.3f, "-.3");
  random.predictionUpper = v(1.2f, "1.2");
  plot.pooled.push_back(random);
  const std::string svg = renderForestPlot(plot);
  EXPECT_THAT(svg, HasSubstr("class=\"pooled fixed-effect\""));
  EXPECT_THAT(svg, HasSubstr("class=\"pooled random-effects\""));
  EXPECT_THAT(svg, HasSubstr("class=\"prediction-interval\""));
  // Relies on class, points and fill being written in this order. Matches come in document order,
  // so the black diamond has to precede the white one.
  const std::regex diamond("class=\"pooled-diamond\" points=\"[^\"]*\" fill=\"(#[0-9a-f]+)\"");
  std::vector<std::string> fills;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), diamond);
       it != std::sregex_iterator(); ++it) {
    fills.push_back((*it)[1]);
  }
  EXPECT_EQ(fills, (std::vector<std::string>{"#000", "#fff"}));
  EXPECT_THAT(svg, HasSubstr("stroke-dasharray=\"5 3\""));
}

TEST(ForestPlot, ManyStudiesAreDrawnInChunksOfFixedRowSpacing) {
  ForestPlot plot = threeStudies();
  plot.rows.clear();
  for (int i = 1; i <= 250; ++i) {
    // Equal weights give equal squares, so the top edges compared below depend on the row alone.
    plot.rows.push_back(study(i, 0.001 * static_cast<double>(i), -0.5, 0.9, 0.5));
  }
  const std::string svg = renderForestPlot(plot);
  const std::regex chunk(
      "<svg [^>]*class=\"forest forest-rows\" width=\"780\" height=\"([0-9.]+)\"");
  std::vector<double> heights;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), chunk); it != std::sregex_iterator();
       ++it) {
    heights.push_back(std::stod((*it)[1]));
  }
  const double row = ForestGeometry::kRowHeight;
  EXPECT_EQ(heights, (std::vector<double>{100 * row, 100 * row, 50 * row}));
  auto squares = marks(svg, "study-square");
  ASSERT_EQ(squares.size(), 250u);
  // Study 101 opens the second chunk: its row stands where study 1's does.
  EXPECT_EQ(squares[101]["y"], squares[1]["y"]);
  // Two full chunks come before study 250, and 250 - 2 * 100 = 50 is its row in the third.
  EXPECT_EQ(squares[250]["y"], squares[50]["y"]);
  // The axis is drawn once, under the last chunk.
  EXPECT_EQ(svg.find("class=\"axis-line\""), svg.rfind("class=\"axis-line\""));
  EXPECT_GT(svg.find("class=\"axis-line\""), svg.rfind("forest-rows"));
}

TEST(ForestPlot, TextsAreEscaped) {
  ForestPlot plot = threeStudies();
  plot.title = "a <b> & c";
  plot.rows[0].estimate->text = "<1>";
  const std::string svg = renderForestPlot(plot);
  EXPECT_THAT(svg, HasSubstr("a &lt;b&gt; &amp; c"));
  EXPECT_THAT(svg, HasSubstr("&lt;1&gt;"));
  // This searches the whole output, so one unescaped copy of the title anywhere fails the test.
  EXPECT_THAT(svg, Not(HasSubstr("<b>")));
}

}  // namespace
}  // namespace draw
