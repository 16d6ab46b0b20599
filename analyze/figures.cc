/*
 * Builds the data of the forest, subgroup, funnel and bubble figures from a result; the drawing
 * itself happens elsewhere. Each value takes two routes: as a number on the scale of the axis and
 * as rounded text for the reader, and the two scales may differ. The forest and subgroup plots
 * share one frame, the same row builders and the same study order, so they agree with each other.
 * Figures that need particular results come back as an empty optional when these are absent, and
 * missingFigure turns that into a message for the user.
 */
#include "analyze/figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>

#include "analyze/study_values.h"
#include "analyze/words.h"
#include "meta/distributions.h"
#include "meta/measure.h"
#include "meta/method.h"

namespace analyze {
namespace {

// Passed in place of the degrees of freedom when the test is not a t test.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using draw::FigureRow;
using draw::RowKind;

bool english(const Result& r) { return r.lang == Language::en; }

// Changes only an ASCII letter, whose capital lies 32 lower ('a' is 97, 'A' is 65). Chinese text
// in UTF-8 starts with a byte outside that range and stays as it is.
std::string capitalized(std::string_view words) {
  std::string out(words);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 32);
  return out;
}

// The forest plot draws ratios as logarithms on a log axis and r and
// proportions on their natural scale; the other measures as they are.
bool ratio(const Result& r) { return meta::isRatio(r.measure); }
// Gives the position on the axis. It differs from shownValue for ratios only: they stay logarithms
// here, while the text beside them is on the natural scale.
double forestValue(const Result& r, double value) {
  return ratio(r) ? value : natural(r.measure, value);
}
double shownValue(const Result& r, double value) { return natural(r.measure, value); }

// The level is in percent. A whole one is written without decimals and others with one: 95 gives
// "95%", 97.5 gives "97.5%".
std::string levelText(double level) {
  return fixedText(level, level == std::floor(level) ? 0 : 1) + "%";
}

// Takes values on the analysis scale and converts them itself, so callers must not pass numbers
// already converted.
std::string intervalText(const Result& r, double estimate, double lower, double upper) {
  return fixedText(shownValue(r, estimate), 2) + " [" + fixedText(shownValue(r, lower), 2) + ", " +
         fixedText(shownValue(r, upper), 2) + "]";
}

// The name of what the forest plot's axis shows.
std::string effectName(const Result& r) {
  // A measure without a natural scale has an empty name for it, and the measure's own name is
  // used.
  const std::string_view naturalName = naturalWords(r.measure, r.lang);
  return std::string(naturalName.empty() ? measureWords(r.measure, r.lang) : naturalName);
}

std::string_view methodName(meta::Method method) { return meta::name(method); }

// Any method that is not a random-effects one is worded as a common-effect model.
std::string modelWords(const Result& r) {
  const bool en = english(r);
  if (meta::isRandomEffects(r.method)) {
    return say(r.lang, "Random-effects model (", "隨機效果模型 (") +
           std::string(methodName(r.method)) + ")";
  }
  (void)en;
  return say(r.lang, "Common-effect model (", "共同效果模型 (") +
         std::string(methodName(r.method)) + ")";
}

// Small values get a fourth decimal so that they do not lose most of their digits: 0.0042 stays
// "0.0042" where three decimals would give "0.004". An exact zero is written "0.000".
std::string tau2Text(double tau2) {
  if (!std::isfinite(tau2)) return "-";
  return fixedText(tau2, tau2 != 0 && std::fabs(tau2) < 0.01 ? 4 : 3);
}

// Used for the whole model and for single subgroups, so the numbers come as arguments. tau² is
// named only for random-effects methods. I2 is taken as a percentage already, since it is printed
// with the sign and no scaling.
std::string heterogeneityOf(const Result& r, double tau2, double I2, double Q, double df,
                            double p) {
  std::string out;
  if (meta::isRandomEffects(r.method)) out += "tau\u00b2 = " + tau2Text(tau2) + ", ";
  out += "I\u00b2 = " + fixedText(I2, 0) + "%, Q = " + fixedText(Q, 2) +
         ", df = " + fixedText(df, 0) + ", " + pValueText(p);
  return out;
}

// The numbers to draw go through forestValue, but the text is made from the original values, not
// from row.estimate and the limits: for a measure drawn on its natural scale those would be
// converted twice.
FigureRow studyRow(const Result& r, const StudyValues& values, std::size_t i) {
  FigureRow row;
  row.kind = RowKind::study;
  row.label = std::string(r.labels[i]);
  const std::size_t columns = r.shownHeaders.size();
  for (std::size_t c = 0; c < columns; ++c) {
    row.cells.emplace_back(r.shownCells[i * columns + c]);
  }
  row.estimate = forestValue(r, values.yi(i));
  row.lower = forestValue(r, values.ciLower(i));
  row.upper = forestValue(r, values.ciUpper(i));
  row.weight = values.weightPercent(i);
  row.effectText = intervalText(r, values.yi(i), values.ciLower(i), values.ciUpper(i));
  // An absent weight leaves the cell blank; fixedText alone would lead to "-%".
  row.weightText = std::isfinite(row.weight) ? fixedText(row.weight, 1) + "%" : "";
  return row;
}

// Serves the overall result and the subtotals. The weight comes as finished text because the two
// get it differently, one as a fixed "100%" and one as a sum.
FigureRow pooledRow(const Result& r, RowKind kind, std::string label, double estimate, double lower,
                    double upper, std::string weight) {
  FigureRow row;
  row.kind = kind;
  row.label = std::move(label);
  row.estimate = forestValue(r, estimate);
  row.lower = forestValue(r, lower);
  row.upper = forestValue(r, upper);
  row.effectText = intervalText(r, estimate, lower, upper);
  row.weightText = std::move(weight);
  return row;
}

// A prediction interval has limits only, so the estimate and weight are left unset and the text
// shows just the bracket.
FigureRow predictionRow(const Result& r, double lower, double upper) {
  FigureRow row;
  row.kind = RowKind::prediction;
  row.label = say(r.lang, "Prediction interval", "預測區間");
  row.lower = forestValue(r, lower);
  row.upper = forestValue(r, upper);
  row.effectText =
      "[" + fixedText(shownValue(r, lower), 2) + ", " + fixedText(shownValue(r, upper), 2) + "]";
  return row;
}

// A row of text without an effect; the class tells the kinds of notes apart.
FigureRow note(std::string text, std::string cls) {
  FigureRow row;
  row.kind = RowKind::note;
  row.label = std::move(text);
  row.noteClass = std::move(cls);
  return row;
}

// Sets what the two forest plots have in common: language, headings, axis and the pooled value.
// The caller still has to add the title and the rows.
draw::ForestFigure frame(const Result& r) {
  draw::ForestFigure f;
  const bool en = english(r);
  f.language = en ? "en" : "zh-TW";
  f.labelHeading = say(r.lang, "Study", "研究");
  f.extraHeadings = r.shownHeaders;
  f.effectHeading = capitalized(effectName(r)) + " [" + levelText(r.level) + " CI]";
  f.weightHeading = say(r.lang, "Weight", "權重");
  f.logarithmic = ratio(r);
  f.axisLabel = capitalized(effectName(r)) +
                (f.logarithmic ? say(r.lang, " (log scale)", " (對數尺度)") : std::string());
  const meta::Fit& fit = r.fit;
  // Without a fitted estimate the field keeps its default, as beta[0] would be out of range.
  if (fit.beta.size()) f.pooled = forestValue(r, fit.beta[0]);
  return f;
}

// Adds the pooled row and, directly below it, the prediction interval. The interval needs a
// random-effects method and two finite limits; a fit without an estimate adds nothing.
void overallRows(const Result& r, draw::ForestFigure& f) {
  const meta::Fit& fit = r.fit;
  if (!fit.beta.size()) return;
  f.rows.push_back(pooledRow(r, RowKind::overall, modelWords(r), fit.beta[0], fit.ci_lb[0],
                             fit.ci_ub[0], "100%"));
  if (meta::isRandomEffects(r.method) && std::isfinite(r.prediction.pi_lb) &&
      std::isfinite(r.prediction.pi_ub)) {
    f.rows.push_back(predictionRow(r, r.prediction.pi_lb, r.prediction.pi_ub));
  }
}

}  // namespace

std::string fixedText(double value, int digits) {
  if (!std::isfinite(value)) return "-";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
  std::string out = buffer;
  // Rounding can leave a sign on zero: -0.001 with two digits prints as "-0.00". If the text has
  // no character but '-', '0' and '.', the value shown is zero and the sign is dropped, giving
  // "0.00".
  if (out.find_first_not_of("-0.") == std::string::npos && out.front() == '-') out.erase(0, 1);
  return out;
}

// Three decimals would show a very small p as 0.000, so anything below 0.001 is given as a bound:
// 0.0004 becomes "p < 0.001", while 0.0312 becomes "p = 0.031".
std::string pValueText(double p) {
  if (!std::isfinite(p)) return "p = -";
  if (p < 0.001) return "p < 0.001";
  return "p = " + fixedText(p, 3);
}

std::string heterogeneityLine(const Result& r) {
  const meta::Fit& fit = r.fit;
  return modelWords(r) + ": " + heterogeneityOf(r, fit.tau2, fit.I2, fit.QE, fit.QE_df, fit.QE_p);
}

// Returns study indices in drawing order. An order already set with the questions wins over the
// sort option, provided it has one entry per study. Otherwise "effect" sorts upwards, "weight"
// puts the heaviest first, and any other value keeps the input order.
std::vector<std::size_t> figureOrder(const Result& result, const Options& options) {
  const std::size_t k = result.k();
  if (!result.questions.order.empty() && result.questions.order.size() == k) {
    return result.questions.order;
  }
  std::vector<std::size_t> order(k);
  std::iota(order.begin(), order.end(), std::size_t{0});
  const StudyValues values(result);
  if (options.sortBy == "effect") {
    // Stable, so equal effects stay in input order: effects of 0.3, 0.1 and 0.3 give the order 1,
    // 0, 2.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return values.yi(a) < values.yi(b); });
  } else if (options.sortBy == "weight") {
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return values.weightPercent(a) > values.weightPercent(b);
    });
  }
  return order;
}

// The rows are drawn as they are added: studies, pooled result, prediction interval, then the
// notes.
draw::ForestFigure forestFigure(const Result& r, const Options& options) {
  draw::ForestFigure f = frame(r);
  f.title = say(r.lang, "Forest plot", "森林圖");
  const StudyValues values(r);
  for (const std::size_t i : figureOrder(r, options)) f.rows.push_back(studyRow(r, values, i));
  overallRows(r, f);
  if (r.hasHeterogeneity) f.rows.push_back(note(heterogeneityLine(r), "heterogeneity"));
  const meta::Fit& fit = r.fit;
  if (fit.zval.size()) {
    f.rows.push_back(note(say(r.lang, "Test for overall effect: ", "整體效果檢定: ") +
                              (fit.test == meta::Test::t ? "t" : "z") + " = " +
                              fixedText(fit.zval[0], 2) + ", " + pValueText(fit.pval[0]),
                          "overall-test"));
  }
  return f;
}

// Needs the subgroup section and one group index for each study; otherwise there is no figure.
std::optional<draw::ForestFigure> subgroupFigure(const Result& r, const Options& options) {
  if (!r.questions.subgroups) return std::nullopt;
  const SubgroupSection& section = *r.questions.subgroups;
  if (section.group.size() != r.k()) return std::nullopt;
  draw::ForestFigure f = frame(r);
  f.title = say(r.lang, "Forest plot by ", "森林圖,依 ") + section.column;
  const StudyValues values(r);
  const std::vector<std::size_t> order = figureOrder(r, options);
  for (std::size_t g = 0; g < section.levels.size(); ++g) {
    FigureRow heading;
    heading.kind = RowKind::groupHeading;
    heading.label = section.levels[g];
    f.rows.push_back(std::move(heading));
    double weight = 0.0;
    // Each group goes through the full order and takes only its own studies, so inside a group
    // they stand in the same sequence as in the plain forest plot.
    for (const std::size_t i : order) {
      if (section.group[i] != g) continue;
      f.rows.push_back(studyRow(r, values, i));
      // The subtotal's weight is the sum of its studies' shares in the overall model, such as 12.5
      // and 7.5 for 20.0%. Absent weights are skipped because one NaN would make the whole sum
      // NaN.
      if (std::isfinite(values.weightPercent(i))) weight += values.weightPercent(i);
    }
    // A level without a pooled result keeps its heading and studies but gets no subtotal.
    if (g < section.result.groups.size()) {
      const meta::Pooled& p = section.result.groups[g];
      f.rows.push_back(pooledRow(r, RowKind::subtotal,
                                 say(r.lang, "Subtotal: ", "小計: ") + section.levels[g] +
                                     " (k = " + std::to_string(p.k) + ")",
                                 p.estimate, p.ci_lb, p.ci_ub, fixedText(weight, 1) + "%"));
      // A single study has k - 1 = 0 degrees of freedom and no spread to report, so the note
      // starts at two.
      if (p.k >= 2) {
        f.rows.push_back(
            note(section.levels[g] + ": " +
                     heterogeneityOf(r, p.tau2, p.I2, p.QE, static_cast<double>(p.k) - 1, p.QE_p),
                 "subgroup-heterogeneity"));
      }
    }
  }
  overallRows(r, f);
  if (r.hasHeterogeneity) f.rows.push_back(note(heterogeneityLine(r), "heterogeneity"));
  f.rows.push_back(
      note(say(r.lang, "Test for subgroup differences: Q = ", "次群組間差異檢定: Q = ") +
               fixedText(section.result.Q, 2) + ", df = " + fixedText(section.result.df, 0) + ", " +
               pValueText(section.result.pval),
           "subgroup-test"));
  return f;
}

// The points stay on the analysis scale, since the standard errors belong to it. That is why a
// measure that is no ratio is labelled with its own name here and not with the natural one used in
// the forest plot.
draw::FunnelFigure funnelFigure(const Result& r) {
  draw::FunnelFigure f;
  f.language = english(r) ? "en" : "zh-TW";
  f.title = say(r.lang, "Funnel plot", "漏斗圖");
  f.logarithmic = ratio(r);
  f.effectLabel = f.logarithmic
                      ? capitalized(effectName(r)) + say(r.lang, " (log scale)", " (對數尺度)")
                      : capitalized(measureWords(r.measure, r.lang));
  f.errorLabel = say(r.lang, "Standard error", "標準誤");
  const meta::Fit& fit = r.fit;
  f.pooled = fit.beta.size() ? fit.beta[0] : 0.0;
  f.quantile = meta::criticalValue(r.level, std::nan(""));
  const StudyValues values(r);
  for (std::size_t i = 0; i < r.k(); ++i) {
    // A study without a finite effect or standard error has no place in the plot and is left out.
    if (!std::isfinite(values.yi(i)) || !std::isfinite(values.sei(i))) continue;
    f.points.push_back({std::string(r.labels[i]), values.yi(i), values.sei(i), false});
  }
  const meta::TrimFill& tf = r.questions.trimFill;
  std::size_t filled = 0;
  if (tf.status == meta::QuestionStatus::ok) {
    // Studies added by trim-and-fill come as variances, so the square root gives the height on the
    // error axis: 0.04 becomes 0.2. The last field marks them as filled in, and they are numbered
    // from 1.
    for (std::size_t j = 0; j < tf.filledYi.size() && j < tf.filledVi.size(); ++j) {
      f.points.push_back({say(r.lang, "filled study ", "補入研究 ") + std::to_string(j + 1),
                          tf.filledYi[j], std::sqrt(tf.filledVi[j]), true});
      ++filled;
    }
  }
  f.legend =
      say(r.lang, "\u25cf study   ", "\u25cf 研究   ") +
      (filled ? say(r.lang, "\u25cb filled in by trim-and-fill (", "\u25cb 修剪填補法補入 (") +
                    std::to_string(filled) + ")   "
              : std::string()) +
      say(r.lang, "shaded: pseudo ", "灰區: 虛擬 ") + levelText(r.level) +
      say(r.lang, " confidence region around the pooled estimate", " 信賴區域,中線為合併估計值");
  return f;
}

// A bubble plot has one horizontal axis, so the regression must have a single moderator, and the
// design exactly two terms, the second bearing that moderator's name. The matrix sizes are checked
// as well, because the code below reads column 1 and one row per study.
std::optional<draw::BubbleFigure> bubbleFigure(const Result& r) {
  if (!r.questions.regression) return std::nullopt;
  const RegressionSection& s = *r.questions.regression;
  const meta::Fit& fit = s.fit;
  if (s.moderators.size() != 1 || s.design.terms.size() != 2 ||
      s.design.terms[1] != s.moderators[0] || fit.X.cols() != 2 || fit.beta.size() != 2 ||
      static_cast<std::size_t>(fit.X.rows()) != r.k()) {
    return std::nullopt;
  }
  draw::BubbleFigure f;
  f.language = english(r) ? "en" : "zh-TW";
  f.title = say(r.lang, "Bubble plot: meta-regression on ", "氣泡圖: 對 ") + s.moderators[0] +
            say(r.lang, "", " 的統合迴歸");
  f.moderatorLabel = s.moderators[0];
  f.logarithmic = ratio(r);
  f.effectLabel = f.logarithmic
                      ? capitalized(effectName(r)) + say(r.lang, " (log scale)", " (對數尺度)")
                      : capitalized(measureWords(r.measure, r.lang));
  // Started the wrong way round so that the first study sets both ends.
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  for (std::size_t i = 0; i < r.k(); ++i) {
    const auto row = static_cast<Eigen::Index>(i);
    const double x = fit.X(row, 1);
    // A study without a stored weight counts as 1.
    const double w = i < fit.weights.size() ? fit.weights[i] : 1.0;
    f.points.push_back({std::string(r.labels[i]), x, fit.yi[i], w});
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  const double crit = meta::criticalValue(r.level, fit.test == meta::Test::t ? fit.df : kNaN);
  constexpr int kSteps = 48;
  // Runs to kSteps inclusive, so 49 points cover both ends. From 10 to 58, the points lie 1 apart.
  for (int step = 0; step <= kSteps; ++step) {
    const double x = lo + (hi - lo) * step / kSteps;
    const double y = fit.beta[0] + fit.beta[1] * x;
    // The variance of a + bx from the coefficients' covariance matrix: with 0.04, -0.01 and 0.01
    // at x = 2 it is 0.04 - 0.04 + 0.04 = 0.04, a standard error of 0.2. Rounding can push a
    // result near zero slightly below it, hence the max before the root.
    const double var = fit.vb(0, 0) + 2 * x * fit.vb(0, 1) + x * x * fit.vb(1, 1);
    const double se = std::sqrt(std::max(0.0, var));
    f.line.push_back({x, y, y - crit * se, y + crit * se});
    // If all studies share one moderator value, every step would repeat the same point, so one is
    // enough.
    if (!(hi > lo)) break;
  }
  f.legend = say(r.lang, "Bubble area: the study's weight; line: the fitted values; band: their ",
                 "氣泡面積: 研究權重;直線: 配適值;灰帶: 其 ") +
             levelText(r.level) + say(r.lang, " confidence band", " 信賴帶");
  return f;
}

// An empty string means that nothing is missing. Only the two figures that depend on an extra
// option are checked.
std::string missingFigure(const Result& r, const std::string& figure) {
  if (figure == "subgroups" && !r.questions.subgroups) {
    return say(r.lang, "--figure subgroups needs --by COLUMN", "--figure subgroups 需要 --by 欄");
  }
  if (figure == "bubble" && !bubbleFigure(r)) {
    return say(r.lang, "--figure bubble needs --moderators with one numeric column",
               "--figure bubble 需要 --moderators 指定一個數值欄");
  }
  return "";
}

}  // namespace analyze
