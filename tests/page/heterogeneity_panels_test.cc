#include "page/heterogeneity_panels.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "page/forest_data.h"
#include "page/page.h"

namespace zelvant::page {
namespace {

using ::testing::HasSubstr;

constexpr std::string_view kHo = "Hedges&Olkin(1985)";

// Three studies of the Hedges & Olkin study table (di, σdi^2, bounds, wi) and
// the totals the page reads.
std::vector<Field> threeStudies() {
  std::vector<Field> fields;
  const float d[] = {0.1f, 0.5f, 0.9f};
  const float v[] = {0.01f, 0.04f, 0.09f};
  for (int i = 0; i < 3; ++i) {
    const int study = i + 1;
    fields.push_back({kHo, "studies", study, "", "di", "di", 0, d[i], "x"});
    fields.push_back({kHo, "studies", study, "", "σdi^2", "sigmaDiSquared", 1, v[i], "x"});
    fields.push_back({kHo, "studies", study, "", "wi", "wi", 2, 0.3f, "x"});
  }
  fields.push_back({kHo, "Total", 0, "", "d+", "hedges_olkin::dPlus", 0, 0.24285714f, "  .242857"});
  fields.push_back({kHo, "Total", 0, "", "Q", "hedges_olkin::Q", 1, 13.285714f, "  13.285714"});
  return fields;
}

PageContent content(std::vector<Field> fields) {
  PageContent c;
  c.header = {"two groups, directional test (zelvant2)", "three.txt", 3, "2026-12-23 10:00:00",
              "1.2.3"};
  c.fields = std::move(fields);
  c.plots = {hedgesOlkinForest(c.fields), hunterSchmidtForest(c.fields)};
  addBeyondReport(c);
  return c;
}

TEST(HeterogeneityPanels, RandomEffectsDiamondHeterogeneityAndFunnel) {
  const PageContent c = content(threeStudies());
  // The REML row follows the fixed-effect one, hollow, with its prediction interval.
  ASSERT_EQ(c.plots[0].pooled.size(), 2u);
  const PooledRow& re = c.plots[0].pooled[1];
  EXPECT_EQ(re.style, PooledStyle::randomEffects);
  ASSERT_TRUE(re.estimate && re.predictionLower && re.predictionUpper);
  EXPECT_LT(re.predictionLower->value, re.lower->value);
  EXPECT_GT(re.predictionUpper->value, re.upper->value);

  ASSERT_EQ(c.panels.size(), 2u);
  // Q as the report printed it, df k − 1.
  EXPECT_THAT(c.panels[0].html, HasSubstr("<th scope=\"row\">Q</th><td class=\"num\">13.285714"));
  EXPECT_THAT(c.panels[0].html, HasSubstr("<th scope=\"row\">df</th><td class=\"num\">2</td>"));
  EXPECT_THAT(c.panels[0].title, HasSubstr("beyond the legacy report"));

  // One circle per study, at the x of its di on the funnel's axis: the
  // pooled line's x is that of d+, so the circles keep their order around it.
  const std::string& funnel = c.panels[1].html;
  const std::regex circle("data-study=\"(\\d)\" cx=\"([-0-9.]+)\" cy=\"([-0-9.]+)\"");
  std::vector<double> xs, ys;
  for (std::sregex_iterator it(funnel.begin(), funnel.end(), circle), end; it != end; ++it) {
    xs.push_back(std::stod((*it)[2]));
    ys.push_back(std::stod((*it)[3]));
  }
  ASSERT_EQ(xs.size(), 3u);
  // Equal steps of di give equal steps of x; se .1, .2, .3 give equal steps of y.
  EXPECT_NEAR(xs[1] - xs[0], xs[2] - xs[1], 0.02);
  EXPECT_NEAR(ys[1] - ys[0], ys[2] - ys[1], 0.02);
  EXPECT_LT(ys[0], ys[1]);  // larger errors lower
  EXPECT_THAT(funnel, HasSubstr("Egger's regression test"));
  EXPECT_THAT(funnel, HasSubstr("t = "));
}

TEST(HeterogeneityPanels, ARunEndedInsideTheStudyTableSaysWhy) {
  std::vector<Field> fields = threeStudies();
  fields.resize(4);  // the run ended at study 2's σdi^2
  const PageContent c = content(fields);
  EXPECT_EQ(c.plots[0].pooled.size(), 0u);
  ASSERT_EQ(c.panels.size(), 2u);
  EXPECT_THAT(c.panels[0].html, HasSubstr("not defined: "));
  EXPECT_THAT(c.panels[1].html, HasSubstr("No funnel plot"));
  // The whole page still renders.
  EXPECT_THAT(renderPage(c), HasSubstr("id=\"funnel\""));
}

TEST(HeterogeneityPanels, TwoStudiesHaveNoEggerTest) {
  std::vector<Field> fields = threeStudies();
  fields.erase(fields.begin() + 6, fields.begin() + 9);  // study 3
  PageContent c = content(fields);
  c.header.studyCount = 2;
  c.panels.clear();
  c.plots = {hedgesOlkinForest(c.fields)};
  addBeyondReport(c);
  EXPECT_THAT(c.panels[1].html, HasSubstr("not defined: "));
  EXPECT_THAT(c.panels[1].html, HasSubstr("3"));
}

// A study with means of 1e9 and 0 (its di 9.6e8, σdi^2 2.3e16) beside an
// ordinary one: the weights are too far apart for τ², which is not defined,
// and the page shows the rest (it was killed by the formatter before).
TEST(HeterogeneityPanels, ValuesBeyondThePrecisionAreNotDefinedAndThePageRenders) {
  std::vector<Field> fields;
  const float d[] = {957746496.0f, 0.3949299f};
  const float v[] = {2.293196e+16f, 0.11889481f};
  for (int i = 0; i < 2; ++i) {
    fields.push_back({kHo, "studies", i + 1, "", "di", "di", 0, d[i], "x"});
    fields.push_back({kHo, "studies", i + 1, "", "σdi^2", "sigmaDiSquared", 1, v[i], "x"});
  }
  PageContent c;
  c.header = {"two groups, directional test (zelvant2)", "x.txt", 2, "2026-12-23 10:00:00",
              "1.2.3"};
  c.fields = fields;
  c.plots = {hedgesOlkinForest(c.fields)};
  addBeyondReport(c);
  EXPECT_THAT(c.panels[0].html, HasSubstr("<th scope=\"row\">τ² (DL)</th><td class=\"num\"><span "
                                          "class=\"undefined\">not defined: "));
  EXPECT_THAT(renderPage(c), HasSubstr("id=\"heterogeneity\""));
}

// A result that double precision holds but single precision does not has no
// report form: the panel shows its shortest double text, and the forest plot
// draws no random-effects row it cannot place.
TEST(HeterogeneityPanels, AResultBeyondTheSingleRangeIsShownAsADouble) {
  PageContent c = content(threeStudies());
  heterogeneity::Results r = beyondReportResults(c.fields, 3);
  r.tauSquaredDl.value = 1e300;
  r.randomEffectsDReml.value = -1e300;
  r.qPValue.value = 1e-300;
  r.eggerT.value = 1e40;
  const PagePanel panel = heterogeneityPanel(c.fields, r);
  EXPECT_THAT(panel.html, HasSubstr("<td class=\"num\">1e+300</td>"));
  EXPECT_THAT(panel.html, HasSubstr("<td class=\"num\">-1e+300</td>"));
  EXPECT_THAT(panel.html, HasSubstr("<td class=\"num\">1e-300</td>"));
  EXPECT_THAT(funnelPanel(c.fields, r).html, HasSubstr("t = 1e+40,"));
  ForestPlot plot = hedgesOlkinForest(c.fields);
  addRandomEffects(plot, r);
  EXPECT_EQ(plot.pooled.size(), 1u);  // the fixed effect alone
}

}  // namespace
}  // namespace zelvant::page
