/*
 * Turns a run's printed fields into the page's additions to the report. One results object is
 * computed from the fields and handed to the random-effects row, the heterogeneity panel and the
 * funnel panel, so all three rest on the same numbers; Q and the pooled d+ come from the printed
 * totals instead. Small helpers give a value its text or the reason it has none, so a run that
 * ended early still gets both panels. The fields, the study count and the forest plots must be
 * filled in first, and a second call would append the panels again.
 */
#include "page/heterogeneity_panels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "draw/funnel_plot.h"
#include "engine/number_formatter.h"
#include "meta/distributions.h"
#include "page/html_text.h"
#include "render/heterogeneity_values.h"
#include "text/html.h"
#include "text/number.h"

namespace zelvant::page {
namespace {

using heterogeneity::Results;
using heterogeneity::Value;

// Compared character for character with the section of a field, here and in the funnel panel, so
// it has to stay without blanks around the ampersand.
constexpr std::string_view kHedgesOlkin = "Hedges&Olkin(1985)";

// Whether a (finite) double result has a single-precision value, which the
// report's number form needs.
bool fitsSingle(double v) { return std::isfinite(static_cast<float>(v)); }

// A double result shown as the report shows a number (six decimals, at most
// seven significant digits); a p-value keeps its digits however small. A
// result beyond the single range has no such form: its shortest double text.
std::string text(double v) {
  // As a float 1e39 would become infinity, since the largest float is about 3.4e38, so it keeps
  // its double text. NaN takes this path too.
  if (!fitsSingle(v)) return text::shortestDoubleText(v);
  // trimmedField returns a view into its argument, so the text is copied into a string before it
  // leaves the function.
  return std::string(trimmedField(formatWithoutStoring(static_cast<float>(v))));
}
std::string pText(double p) {
  // Below the smallest normal float, about 1.18e-38, a float loses digits: 1e-40 therefore goes
  // out as a double text. Exact zero loses nothing and keeps the report's form.
  const bool singleKeepsItsDigits =
      p == 0.0 || std::fabs(p) >= static_cast<double>(std::numeric_limits<float>::min());
  if (!fitsSingle(p) || !singleKeepsItsDigits) return text::shortestDoubleText(p);
  return std::string(trimmedField(numberText(static_cast<float>(p))));
}

// A value to draw: none when it is not defined or beyond the single range.
std::optional<ShownValue> shownOf(const Value& v) {
  // The position to draw passes through float as the text does, so the mark stands for the same
  // rounded number that is printed beside it.
  if (!v.value || !fitsSingle(*v.value)) return std::nullopt;
  return ShownValue{static_cast<double>(static_cast<float>(*v.value)), text(*v.value)};
}

// The cell of a value: its text, or "not defined" with the reason.
std::string cell(const Value& v, bool pValue = false) {
  // Both branches return finished HTML whose text is already escaped. Callers append it as it is;
  // escaping it again would show the span as text.
  if (v.value) return text::escaped(pValue ? pText(*v.value) : text(*v.value));
  return "<span class=\"undefined\">not defined: " + text::escaped(reasonText(v.reason)) +
         "</span>";
}

// The first matching totals field, or null when none was printed. The pointer refers into the
// caller's fields and lasts only as long as they stay in place.
const Field* totalField(std::span<const Field> fields, std::string_view codeName) {
  for (const Field& f : fields) {
    if (f.section == kHedgesOlkin && f.table == "Total" && f.codeName == codeName) return &f;
  }
  return nullptr;
}

// The label and the explanation are plain text, escaped when the row is written; the value is HTML
// from cell or interval and goes in unchanged.
struct PanelRow {
  const char* label;
  std::string value;
  const char* explanation;
};

std::string interval(const Value& lower, const Value& upper) {
  // Without both bounds there is no interval, so the missing bound's reason is shown: the upper
  // one's if only that is missing, otherwise the lower one's.
  if (!lower.value || !upper.value) return cell(lower.value ? upper : lower);
  return text::escaped(text(*lower.value)) + " to " + text::escaped(text(*upper.value));
}

}  // namespace

void addBeyondReport(PageContent& content) {
  const Results results = beyondReportResults(content.fields, content.header.studyCount);
  for (ForestPlot& plot : content.plots) {
    // Without a plot of this id no row is added, but the two panels still are.
    if (plot.id == "forest-hedges-olkin") addRandomEffects(plot, results);
  }
  content.panels.push_back(heterogeneityPanel(content.fields, results));
  content.panels.push_back(funnelPanel(content.fields, results));
}

heterogeneity::Results beyondReportResults(std::span<const Field> fields, int studies) {
  // The collector learns the study count before the first field, then gets the fields of every
  // section in the order of the run.
  StudyEffectsCollector collector;
  collector.start(studies);
  for (const Field& f : fields) collector.see(f.section, f.table, f.study, f.codeName, f.value);
  return collector.results();
}

void addRandomEffects(ForestPlot& hedgesOlkin, const Results& results) {
  // The estimate alone decides whether there is a row. A bound that cannot be drawn is passed on
  // as empty and does not hold the row back.
  if (!shownOf(results.randomEffectsDReml)) return;
  PooledRow row;
  row.label = "RE";
  row.description = "random effects (REML), 95 % prediction interval as a thin line";
  row.style = PooledStyle::randomEffects;
  row.estimate = shownOf(results.randomEffectsDReml);
  row.lower = shownOf(results.randomEffectsLowerReml);
  row.upper = shownOf(results.randomEffectsUpperReml);
  row.predictionLower = shownOf(results.predictionLowerReml);
  row.predictionUpper = shownOf(results.predictionUpperReml);
  hedgesOlkin.pooled.push_back(std::move(row));
}

PagePanel heterogeneityPanel(std::span<const Field> fields, const Results& r) {
  // Q is taken as printed rather than computed again, so the panel shows the same digits as the
  // report's totals.
  const Field* q = totalField(fields, "hedges_olkin::Q");
  const std::vector<PanelRow> rows = {
      {"Q", q ? text::escaped(trimmedField(q->text)) : cell(r.qDf),
       "homogeneity statistic of the report's Hedges & Olkin totals"},
      {"df", cell(r.qDf), "degrees of freedom of Q: k − 1"},
      {"p", cell(r.qPValue, true),
       "p-value of Q (chi-square): small values speak against homogeneity"},
      {"I²", cell(r.iSquared),
       "percentage of the variation in di due to heterogeneity rather than chance: 100 · (Q − df) "
       "/ "
       "Q, at least 0"},
      {"τ² (DL)", cell(r.tauSquaredDl),
       "between-study variance, DerSimonian–Laird moment estimate"},
      {"τ² (REML)", cell(r.tauSquaredReml),
       "between-study variance, restricted maximum likelihood (the estimate to cite)"},
      {"I² (REML)", cell(r.iSquaredReml),
       "τ² (REML) over τ² plus the typical within-study variance, in percent"},
      {"d+ RE (DL)", cell(r.randomEffectsDDl), "random-effects pooled d with the DL τ²"},
      {"95 % bounds (DL)", interval(r.randomEffectsLowerDl, r.randomEffectsUpperDl),
       "d+ RE (DL) ∓ 1.959964 · its standard error"},
      {"d+ RE (REML)", cell(r.randomEffectsDReml), "random-effects pooled d with the REML τ²"},
      {"95 % bounds (REML)", interval(r.randomEffectsLowerReml, r.randomEffectsUpperReml),
       "d+ RE (REML) ∓ 1.959964 · its standard error"},
      {"95 % prediction interval", interval(r.predictionLowerReml, r.predictionUpperReml),
       "where the effect of a new study is expected: d+ RE ∓ 1.959964 · √(se² + τ²)"},
      {"REML steps", cell(r.remlIterationCount),
       "Fisher scoring steps until τ² changed by less than 1e-10 (at most 100)"},
  };
  PagePanel panel;
  panel.id = "heterogeneity";
  panel.title = "Heterogeneity and random effects (beyond the legacy report)";
  std::string& out = panel.html;
  out +=
      "<p class=\"beyond\">Not in the legacy report: computed in double precision from each "
      "study's di and σdi^2 as the Hedges &amp; Olkin table holds them.</p>"
      "<div class=\"table-wrap\"><table class=\"results "
      "heterogeneity\"><thead><tr><th>value</th><th>result</th>"
      "<th>what it is</th></tr></thead><tbody>";
  for (const PanelRow& row : rows) {
    out += "<tr><th scope=\"row\">";
    text::appendEscaped(out, row.label);
    out += "</th><td class=\"num\">" + row.value + "</td><td class=\"explain\">";
    text::appendEscaped(out, row.explanation);
    out += "</td></tr>";
  }
  out += "</tbody></table></div>";
  return panel;
}

PagePanel funnelPanel(std::span<const Field> fields, const Results& r) {
  struct Point {
    int study;
    double d;
    double se;
  };
  std::vector<Point> points;
  // These flags tell a computed 0 from a value that never arrived, since resizing fills the
  // numbers with 0.
  std::vector<bool> hasD, hasVariance;
  std::vector<double> d, variance;
  for (const Field& f : fields) {
    // Totals rows carry study 0, which would turn into a huge index once 1 is subtracted and the
    // result made unsigned.
    if (f.section != kHedgesOlkin || f.table != "studies" || f.study < 1) continue;
    const auto i = static_cast<std::size_t>(f.study - 1);
    // The four vectors grow together. If study 5 comes first they get size 5, and indices 0 to 3
    // stay marked as not seen.
    if (d.size() <= i) {
      d.resize(i + 1), variance.resize(i + 1), hasD.resize(i + 1), hasVariance.resize(i + 1);
    }
    if (f.codeName == "di") d[i] = static_cast<double>(f.value), hasD[i] = true;
    if (f.codeName == "sigmaDiSquared")
      variance[i] = static_cast<double>(f.value), hasVariance[i] = true;
  }
  double seMax = 0.0;
  for (std::size_t i = 0; i < d.size(); ++i) {
    // The negated comparison also drops a NaN variance, which a plain test for below zero would
    // let through to the square root.
    if (!hasD[i] || !hasVariance[i] || !(variance[i] >= 0.0)) continue;
    // Index 0 is study 1 again, and a variance of 0.04 gives a standard error of 0.2.
    points.push_back({static_cast<int>(i + 1), d[i], std::sqrt(variance[i])});
    seMax = std::max(seMax, points.back().se);
  }
  const Field* dPlus = totalField(fields, "hedges_olkin::dPlus");

  PagePanel panel;
  panel.id = "funnel";
  panel.title = "Funnel plot and Egger's test (beyond the legacy report)";
  std::string& out = panel.html;
  // If every standard error is 0 the error axis has no extent. The panel is returned with a note
  // all the same, so its link in the contents has a target.
  if (points.empty() || !dPlus || !(seMax > 0.0)) {
    out +=
        "<p class=\"undefined\">No funnel plot: the run ended before every study's di, σdi^2 "
        "and the pooled d+ were computed.</p>";
    return panel;
  }
  draw::FunnelPlot plot;
  plot.title = "di of each study against its standard error";
  plot.effectLabel = "di";
  plot.errorLabel = "standard error \u221a\u03c3di^2";
  plot.caption =
      "Each circle is a study (di against its standard error, larger errors lower); the solid "
      "line is the fixed-effect d+, the dashed lines its pseudo 95 % limits d+ \u2213 1.96 \u00b7 "
      "se. Asymmetry around d+ may point to small-study effects or publication bias.";
  plot.pooled = static_cast<double>(dPlus->value);
  plot.pooledText = std::string(trimmedField(dPlus->text));
  // A two-sided 95 % range leaves 2.5 % on each side, hence 0.975 and a quantile of about 1.96.
  // With d+ = 0.5, the limits at a standard error of 0.2 are about 0.108 and 0.892.
  plot.quantile = meta::normalQuantile(0.975);
  plot.points.reserve(points.size());
  for (const Point& p : points) plot.points.push_back({std::to_string(p.study), p.d, p.se});
  out += draw::renderFunnelPlot(plot);
  out +=
      "<p class=\"egger\">Egger's regression test (di on its standard error, weights "
      "1/σdi^2; the test of the slope): ";
  if (r.eggerT.value && r.eggerP.value && r.eggerDf.value) {
    out += "t = " + text::escaped(text(*r.eggerT.value)) +
           ", df = " + text::escaped(text(*r.eggerDf.value)) +
           ", p = " + text::escaped(pText(*r.eggerP.value)) + " (two-sided).";
  } else {
    // The reason given is that of t when t is undefined, and that of p when t has a value.
    out += "<span class=\"undefined\">not defined: " +
           text::escaped(reasonText(r.eggerT.value ? r.eggerP.reason : r.eggerT.reason)) +
           "</span>";
  }
  out += "</p>";
  return panel;
}

}  // namespace zelvant::page
