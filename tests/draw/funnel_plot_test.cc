#include "draw/funnel_plot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace draw {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using F = FunnelGeometry;

FunnelPlot threePoints(double quantile) {
  FunnelPlot plot;
  plot.title = "t";
  plot.effectLabel = "effect";
  plot.errorLabel = "se";
  plot.caption = "c";
  plot.pooled = 0.5;
  plot.pooledText = ".5";
  plot.quantile = quantile;
  plot.points = {{"1", 0.2, 0.1}, {"2", 0.9, 0.25}, {"<b>\"3\"", 0.4, 0.4}};
  return plot;
}

std::vector<double> numbers(const std::string& text) {
  std::vector<double> out;
  const std::regex number("-?[0-9.]+");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
       it != std::sregex_iterator(); ++it) {
    out.push_back(std::stod(it->str()));
  }
  return out;
}

// The pseudo limits run from pooled - z * se to pooled + z * se at the
// bottom of the axis, with the z the caller passes: the ratio of their half
// width to the distance of the axis' bottom from the top is z in x units.
TEST(FunnelPlot, PseudoLimitsUseTheQuantileThePlotIsGiven) {
  for (const double z : {1.959963984540054, 2.5758293035489}) {
    const std::string svg = renderFunnelPlot(threePoints(z));
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(svg, m, std::regex("class=\"funnel-limits\"[^>]*points=\"([^\"]*)\"")));
    const std::vector<double> p = numbers(m[1]);
    ASSERT_EQ(p.size(), 6u);
    EXPECT_NEAR(p[2] - p[0], p[4] - p[2], 0.02);  // symmetric around the pooled line
    EXPECT_DOUBLE_EQ(p[3], F::kTop);
    EXPECT_DOUBLE_EQ(p[1], F::kBottom);
    // Two ticks of the x axis give its scale in pixels per unit.
    std::vector<double> tickX, tickValue;
    const std::regex tick(
        "<line class=\"tick\" data-value=\"([^\"]*)\" stroke=\"#000\" x1=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tick); it != std::sregex_iterator();
         ++it) {
      tickValue.push_back(std::stod((*it)[1]));
      tickX.push_back(std::stod((*it)[2]));
    }
    ASSERT_GE(tickX.size(), 2u);
    const double perUnit = (tickX.back() - tickX.front()) / (tickValue.back() - tickValue.front());
    // The axis ends at the largest se when that is a tick: 0.4 here.
    EXPECT_NEAR((p[4] - p[2]) / perUnit, z * 0.4, 0.01) << z;
  }
}

TEST(FunnelPlot, LabelsAndTextsAreEscaped) {
  const std::string svg = renderFunnelPlot(threePoints(1.96));
  EXPECT_THAT(svg, HasSubstr("data-study=\"&lt;b&gt;&quot;3&quot;\""));
  EXPECT_THAT(svg, Not(HasSubstr("<b>")));
  EXPECT_EQ(std::count(svg.begin(), svg.end(), '<'), std::count(svg.begin(), svg.end(), '>'));
}

}  // namespace
}  // namespace draw
