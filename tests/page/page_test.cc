/*
 * Follows a small set of printed report fields through the page code: into forest plots, into
 * result tables and into the whole HTML document. The fields mostly come from twoStudies(), and
 * cutting that list short plays a run that ended early, which plots, tables and page must show as
 * such. The glossary is held against the guide in the source tree, so its test reads the docs
 * folder at run time. The HTML is compared as exact substrings, so a change of markup or wording
 * in the renderer has to be made here too.
 */
#include "page/page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "page/forest_data.h"
#include "page/glossary.h"
#include "page/result_tables.h"
#include "text/html.h"

namespace zelvant::page {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::string_view kHo = "Hedges&Olkin(1985)";
constexpr std::string_view kHs = "Hunter&Schmidt(1990)";

// The number and its printed form are given apart, so a test can tell which of the two a plot or
// table has used.
Field field(std::string_view section, std::string_view table, int study, std::string_view row,
            std::string_view label, std::string_view code, int column, float value,
            std::string text) {
  return {section, table, study, row, label, code, column, value, std::move(text)};
}

// The fields of two studies of the Hedges & Olkin study table (di, its 95 %
// bounds and wi only), its totals, and the Hunter & Schmidt values the plot
// reads; values of the worked two-study example.
std::vector<Field> twoStudies() {
  // The order matters, because the tests of an early end keep the first six of these 18 fields:
  // all four of study 1, then di and the lower bound of study 2. The two bounds share one label
  // and differ by code name and column.
  return {
      field(kHo, "studies", 1, "", "di", "di", 0, 0.4789131f, "   .478913"),
      field(kHo, "studies", 1, "", "up<--1.96-->down", "diBound(1)", 1, -0.4101f, "  -.410100"),
      field(kHo, "studies", 1, "", "up<--1.96-->down", "diBound(2)", 2, 1.3679f, "   1.367900"),
      field(kHo, "studies", 1, "", "wi", "wi", 3, 0.36625f, "    .36625"),
      field(kHo, "studies", 2, "", "di", "di", 0, 0.3949f, "    .3949"),
      field(kHo, "studies", 2, "", "up<--1.96-->down", "diBound(1)", 1, -0.28f, "    -.28"),
      field(kHo, "studies", 2, "", "up<--1.96-->down", "diBound(2)", 2, 1.07f, "    1.07"),
      field(kHo, "studies", 2, "", "wi", "wi", 3, 0.63375f, "    .63375"),
      field(kHo, "Total", 0, "", "d+", "hedges_olkin::dPlus", 0, 0.4257f, "     .4257"),
      field(kHo, "Total", 0, "", "up 1.96 down", "hedges_olkin::dPlusBound(1)", 1, -0.1123f,
            "    -.1123"),
      field(kHo, "Total", 0, "", "up 1.96 down", "hedges_olkin::dPlusBound(2)", 2, 0.9637f,
            "     .9637"),
      field(kHs, "studies", 1, "", "n1", "n1", 0, 10.0f, "        10"),
      field(kHs, "studies", 1, "", "n2", "n2", 1, 10.0f, "        10"),
      field(kHs, "studies", 1, "", "rci", "hunterSchmidtCorrelation(rci)", 2, 0.2394f, "  .2394"),
      field(kHs, "studies", 1, "", "\u03c3ei^2", "hunter_schmidt::hunterSchmidtErrorVariance(rci)",
            3, 0.04f, "  .04"),
      field(kHs, "Total", 0, "rci", "r", "hunter_schmidt::r", 0, 0.2114f, "  .2114"),
      field(kHs, "bounds", 0, "rci", "\uff23\uff18-> down 1.96 up", "hunter_schmidt::c8(1)", 0,
            -0.1517f, " -.1517"),
      field(kHs, "bounds", 0, "rci", "\uff23\uff18-> down 1.96 up", "hunter_schmidt::c8(2)", 1,
            0.5745f, "  .5745"),
  };
}

TEST(ForestData, TakesThePrintedValuesOfTheEvaluation) {
  const std::vector<Field> fields = twoStudies();
  const ForestPlot ho = hedgesOlkinForest(fields);
  ASSERT_EQ(ho.rows.size(), 2u);
  EXPECT_EQ(ho.rows[0].label, "1");
  EXPECT_EQ(ho.rows[0].estimate->text, ".478913");
  // The float widened to double is compared exactly. The printed .478913 has one digit fewer, so a
  // value read back from the text would fail here.
  EXPECT_EQ(ho.rows[0].estimate->value, static_cast<double>(0.4789131f));
  EXPECT_EQ(ho.rows[0].lower->text, "-.410100");
  EXPECT_EQ(ho.rows[1].upper->text, "1.07");
  EXPECT_EQ(*ho.rows[1].weight, static_cast<double>(0.63375f));
  ASSERT_EQ(ho.pooled.size(), 1u);
  EXPECT_EQ(ho.pooled[0].estimate->text, ".4257");
  EXPECT_EQ(ho.pooled[0].upper->text, ".9637");

  const ForestPlot hs = hunterSchmidtForest(fields);
  ASSERT_EQ(hs.rows.size(), 1u);
  EXPECT_EQ(*hs.rows[0].weight, 20.0);  // n1 + n2
  // rci -/+ 1.96 * sqrt(.04) in single precision: .2394 -/+ .392
  EXPECT_FLOAT_EQ(static_cast<float>(hs.rows[0].lower->value), 0.2394f - 0.392f);
  // No field holds these two bounds, so their text is formed from the computed values, with no
  // zero before the point: .2394 - .392 = -.1526 and .2394 + .392 = .6314.
  EXPECT_EQ(hs.rows[0].lower->text, "-.1526");
  EXPECT_EQ(hs.rows[0].upper->text, ".6314");
  EXPECT_EQ(hs.pooled[0].lower->text, "-.1517");
}

TEST(ForestData, ARunEndedEarlyGivesTheRowsItReached) {
  std::vector<Field> fields = twoStudies();
  fields.resize(6);  // ended after study 2's lower bound
  const ForestPlot ho = hedgesOlkinForest(fields);
  // Study 2 keeps its row since its di was reached. What came later is an empty optional rather
  // than a zero, and without d+ there is no pooled row.
  ASSERT_EQ(ho.rows.size(), 2u);
  EXPECT_FALSE(ho.rows[1].upper);
  EXPECT_FALSE(ho.rows[1].weight);
  EXPECT_TRUE(ho.pooled.empty());
  EXPECT_TRUE(hunterSchmidtForest(fields).rows.empty());
}

TEST(ResultTables, OneColumnPerFieldHeadedByItsLabelWithItsExplanation) {
  const std::vector<Field> fields = twoStudies();
  const std::string html = renderResultTables(fields, std::nullopt);
  EXPECT_THAT(html, HasSubstr("<h2>Hedges&amp;Olkin(1985)</h2>"));
  EXPECT_THAT(html, HasSubstr("<caption>The per-study table</caption>"));
  const std::string explanation = text::escaped(explainLabel("di", "di"));
  // An empty explanation would let the two checks below pass with an empty title and an empty
  // description, so it stops the test first.
  ASSERT_FALSE(explanation.empty());
  EXPECT_THAT(html, HasSubstr("<th scope=\"col\" title=\"" + explanation + "\">di</th>"));
  EXPECT_THAT(html, HasSubstr("<dt>di</dt><dd>" + explanation + "</dd>"));
  // End tags of rows and cells are left out, which HTML allows, so the last row runs straight into
  // the closing tbody.
  EXPECT_THAT(html, HasSubstr("<tr><th>2<td>.3949<td>-.28<td>1.07<td>.63375</tbody>"));
  EXPECT_THAT(html, HasSubstr("<tr><th>rci<td>.2114</tbody>"));
}

TEST(ResultTables, ASummaryBoxIsLaidOutOneColumnPerMethod) {
  std::vector<Field> box;
  box.reserve(6);
  const std::string_view sections[] = {kHo, "Rosenthal(1991)", kHs};
  const std::string_view labels[] = {"d+", "Zrc2", "r", "\u03c3d+^2", "r", "\u03c3r"};
  // i % 3 deals the fields out to the three methods: fields 0 and 3 go to Hedges & Olkin, 1 and 4
  // to Rosenthal, 2 and 5 to Hunter & Schmidt. The text is the index itself, so the σd+^2 label at
  // index 3 must appear beside a 3.
  for (int i = 0; i < 6; ++i) {
    box.push_back(field(sections[i % 3], "summary rhi", 0, "rhi", labels[i], "", i,
                        static_cast<float>(i), "  " + std::to_string(i)));
  }
  const std::string html = renderResultTables(box, std::nullopt);
  EXPECT_THAT(html, HasSubstr("<h2>Summary boxes</h2>"));
  EXPECT_THAT(html, HasSubstr("<th scope=\"col\">Hedges&amp;Olkin(1985)</th><th scope=\"col\">"
                              "Rosenthal(1991)</th><th scope=\"col\">Hunter&amp;Schmidt(1990)"));
  // Two lines of three cells, each cell with its own label.
  const std::regex line("<tr><th scope=\"row\">[a-z]*</th>(<td>.*?</td>){3}</tr>");
  // A default-constructed iterator marks the end, so the distance is the number of matches. Six
  // fields over three methods make two lines, and the star in the pattern lets a line have an
  // empty row header.
  const auto count =
      std::distance(std::sregex_iterator(html.begin(), html.end(), line), std::sregex_iterator());
  EXPECT_EQ(count, 2);
  EXPECT_THAT(html, HasSubstr("\">\u03c3d+^2</span> 3</td>"));
}

TEST(ResultTables, ARowOfLongLabelsReadsAsAList) {
  const std::vector<Field> results{
      field("supplementary", "results", 0, "", "1989\u7684Wai\u5361\u65b9", "waiChiSquare", 0,
            0.0217f, "   .0217"),
      field("supplementary", "results", 0, "",
            "1991\u7684\u7b2c12\u516c\u5f0f\u6539\u6210zcli\u5f8c\u7684\u7d50\u679cZ", "formula12Z",
            1, 1.9812f, "   1.9812"),
      field("supplementary", "results", 0, "", "1991\u7684Zt", "rosenthal::Zt", 2, 1.5f, "  1.5"),
  };
  // No result carries this label, so the table has to add a line for it, with the message in place
  // of the value.
  const FaultPlace fault{
      "\u8d85\u503c\u6ea2\u4f4d", "supplementary", "results",
      "1991\u7684\u7b2c16\u516c\u5f0f\u6539\u6210zcli\u5f8c\u7684\u7d50\u679cNfs01", 0};
  const std::string html = renderResultTables(results, fault);
  EXPECT_THAT(html, HasSubstr("<h2>Supplementary results</h2>"));
  EXPECT_THAT(html, HasSubstr("\">1991\u7684Zt</th><td>1.5</td></tr>"));
  EXPECT_THAT(html, HasSubstr("<tr><th scope=\"row\">1991\u7684\u7b2c16\u516c\u5f0f\u6539\u6210zcli"
                              "\u5f8c\u7684\u7d50\u679cNfs01</th><td class=\"fault-cell\">\u2716 "
                              "\u8d85\u503c\u6ea2\u4f4d</td></tr>"));
}

TEST(ResultTables, TheFieldWhereTheRunEndedIsMarked) {
  std::vector<Field> fields = twoStudies();
  fields.resize(6);
  const FaultPlace fault{"\u9664\u6578\u70ba 0", std::string(kHo), "studies", "up<--1.96-->down",
                         2};
  const std::string html = renderResultTables(fields, fault);
  // Study 1 filled four columns, so study 2, cut after its lower bound, lacks two: the upper bound
  // and wi. The message then gets a cell of its own behind them instead of taking one of theirs.
  EXPECT_THAT(html, HasSubstr("<tr><th>2<td>.3949<td>-.28<td class=\"missing\">"
                              "<td class=\"missing\"><td class=\"fault-cell\">\u2716 "
                              "\u9664\u6578\u70ba 0</tbody>"));
}

TEST(Glossary, EveryExplainedLabelIsFoundAndAmbiguousLabelsNeedTheirCodeName) {
  for (const LabelExplanation& e : labelExplanations()) {
    // The label is a dummy, so the match must come from the code name alone. Two entries with one
    // code name but different texts would fail here.
    EXPECT_EQ(explainLabel(e.codeName, "no such label"), e.text) << e.codeName;
  }
  EXPECT_EQ(explainLabel("", "Qi"), explainLabel("Qi", ""));
  EXPECT_TRUE(explainLabel("", "A").empty());  // A means something else in each method
  EXPECT_NE(explainLabel("rosenthal::meanZ(1)", "A"), explainLabel("hunter_schmidt::mean(1)", "A"));
}

// The guide as plain words: no code marks, no bold, escaped bars as bars,
// every run of blanks and line ends one blank.
std::string plainGuide() {
  // If the guide cannot be opened the text stays empty, and the size check in the test below stops
  // there instead of reporting every label.
  std::ifstream in(std::string(ZELVANT_SOURCE_DIR) + "/docs/report-guide.md");
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  text = std::regex_replace(text, std::regex("`|\\*\\*"), "");
  text = std::regex_replace(text, std::regex("\\\\\\|"), "|");
  // The guide wraps its lines, so a sentence may be split by a line end and indentation. With each
  // run reduced to one blank, a plain find can match it.
  return std::regex_replace(text, std::regex("\\s+"), " ");
}

TEST(Glossary, SpeaksTheWordsOfTheGuideToTheReport) {
  const std::string guide = plainGuide();
  ASSERT_GT(guide.size(), 1000u);
  for (const LabelExplanation& e : labelExplanations()) {
    // The whole explanation has to occur word for word, so rewording one in the glossary means
    // rewording the guide too.
    EXPECT_NE(guide.find(std::string(e.text)), std::string::npos)
        << e.codeName << ": \"" << e.text << "\" is not the guide's wording";
  }
}

PageContent content() {
  PageContent c;
  c.header = {"two groups, directional test (zelvant2)", "data/<two>.txt", 2, "2026-12-23 10:00:00",
              "1.2.3"};
  c.fields = twoStudies();
  // The plots are built from c.fields, so the fields have to be set first.
  c.plots = {hedgesOlkinForest(c.fields), hunterSchmidtForest(c.fields)};
  return c;
}

TEST(Page, HeaderPlotsAndTablesInOneSelfContainedDocument) {
  const std::string html = renderPage(content());
  EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">", 0), 0u);
  EXPECT_THAT(html, HasSubstr("<dt>Data file</dt><dd>data/&lt;two&gt;.txt</dd>"));
  EXPECT_THAT(html, HasSubstr("<dt>Studies</dt><dd>2</dd>"));
  EXPECT_THAT(html, HasSubstr("<dt>Version</dt><dd>1.2.3</dd>"));
  EXPECT_THAT(html, HasSubstr("id=\"forest-hedges-olkin\""));
  EXPECT_THAT(html, HasSubstr("id=\"forest-hunter-schmidt\""));
  EXPECT_THAT(html, HasSubstr("@media print"));
  EXPECT_THAT(html, HasSubstr("@media (max-width:640px)"));
  // Nothing is fetched and nothing runs.
  for (const char* forbidden : {"<script", "src=", "<link", "@import", "url(http", "href=\"http",
                                "@font-face", " onload", " onerror"}) {
    EXPECT_THAT(html, Not(HasSubstr(forbidden))) << forbidden;
  }
  EXPECT_THAT(html, Not(HasSubstr("id=\"fault\"")));
}

// Each interval is named for what it is: the bounds of di and d+ are
// confidence intervals; the Ｃ８ bounds of the Hunter & Schmidt r spread by
// one study's sampling error, the range of single studies, and a reader who
// took them for a confidence interval of r would misjudge its significance.
TEST(Page, EachIntervalIsNamedForWhatItIs) {
  const std::string html = renderPage(content());
  const std::size_t hs = html.find("id=\"forest-hunter-schmidt\"");
  const std::size_t tables = html.find("id=\"results\"");
  ASSERT_NE(hs, std::string::npos);
  ASSERT_NE(tables, std::string::npos);
  // The page is cut at the two ids, which relies on the order Hedges & Olkin, Hunter & Schmidt,
  // results. A phrase is then looked for in its own plot and cannot be met by the other one.
  const std::string hedgesOlkin = html.substr(0, hs);
  const std::string hunterSchmidt = html.substr(hs, tables - hs);
  EXPECT_THAT(hedgesOlkin, HasSubstr("d+ (fixed effect) spanning its 95 % confidence interval"));
  EXPECT_THAT(hunterSchmidt, HasSubstr("rci of each study (95 % confidence interval)"));
  EXPECT_THAT(hunterSchmidt,
              HasSubstr("r (weighted mean correlation) spanning the \uff23\uff18 95 % interval"));
  EXPECT_THAT(hunterSchmidt, HasSubstr("not a confidence interval of r"));
  for (const char* wrong : {"95 % bounds", "r (95 %", "\uff23\uff18 bounds"}) {
    EXPECT_THAT(hunterSchmidt, Not(HasSubstr(wrong))) << wrong;
  }
  // The report's table of the three families and the glossary say it too.
  EXPECT_THAT(html, HasSubstr("not confidence intervals of r or rc"));
  for (const char* code :
       {"hunter_schmidt::c8(1)", "hunter_schmidt::c15(4)", "hunter_schmidt::c16(2)"}) {
    // The empty label forces the lookup through the code name. Either wording is accepted, as long
    // as the explanation denies that it is a confidence interval.
    EXPECT_THAT(std::string(explainLabel(code, "")),
                ::testing::AnyOf(HasSubstr("not a confidence interval"),
                                 HasSubstr("no confidence interval")))
        << code;
  }
}

TEST(Page, AFaultSaysPlainlyWhereAndWhyTheRunEnded) {
  PageContent c = content();
  // content() has already built its plots from the full list, so they are built again after the
  // cut; otherwise the page would draw values that the run did not reach.
  c.fields.resize(6);
  c.plots = {hedgesOlkinForest(c.fields), hunterSchmidtForest(c.fields)};
  c.fault = FaultPlace{"\u9664\u6578\u70ba 0", std::string(kHo), "studies", "wi", 2};
  const std::string html = renderPage(c);
  EXPECT_THAT(html, HasSubstr("The run ended early: <span lang=\"zh-Hant\">\u9664\u6578\u70ba "
                              "0</span> (division by zero)"));
  EXPECT_THAT(
      html, HasSubstr("The fault happened in Hedges&amp;Olkin(1985), the per-study table, study 2, "
                      "at wi."));
  // None of the first six fields belongs to Hunter & Schmidt, so that plot has no rows and a
  // sentence takes its place.
  EXPECT_THAT(html, HasSubstr("Not drawn: the run ended before its values were computed."));
}

TEST(Page, KnowsTheEnglishOfEveryRunTimeMessage) {
  EXPECT_EQ(messageInEnglish("\u8d85\u503c\u6ea2\u4f4d"), "overflow");
  EXPECT_EQ(messageInEnglish("\u4e0d\u6b63\u78ba\u7684\u51fd\u6578\u547c\u53eb"),
            "illegal function call");
  // A text without a translation gives an empty string, so a caller can tell it from a known
  // message.
  EXPECT_TRUE(messageInEnglish("something else").empty());
}

}  // namespace
}  // namespace zelvant::page
