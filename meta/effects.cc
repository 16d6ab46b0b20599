/*
 * Turns raw study columns into effects and variances, one family of measures per helper. escalc
 * sizes the output, fills it with NaN and dispatches; a helper writes only the studies it can
 * compute and skips the others, which leaves them missing. Zero cells are judged on the raw data,
 * before any correction is added. A last pass in escalc clears results that are infinite or
 * undefined, so the helpers need not catch each of those.
 */
#include "meta/effects.h"

#include <cmath>

#include "meta/nan.h"

namespace meta {
namespace {

// A short or absent column reads as empty cells, so columns need not have equal lengths.
double at(const std::vector<double>& column, std::size_t i) {
  return i < column.size() ? column[i] : kNaN;
}

// Whether a zero cell of any table asks for the correction (to="if0all").
template <class HasZero>
bool anyZero(std::size_t k, HasZero hasZero) {
  for (std::size_t i = 0; i < k; ++i) {
    if (hasZero(i)) return true;
  }
  return false;
}

// The continuity correction of one study under the options.
double addition(const EscalcOptions& options, bool studyHasZero, bool anyStudyHasZero) {
  switch (options.to) {
    case AddTo::all:
      return options.add;
    case AddTo::only0:
      // With add = 0.5 a table 0, 10, 3, 7 becomes 0.5, 10.5, 3.5, 7.5, while a table without
      // zeros stays as it is.
      return studyHasZero ? options.add : 0;
    case AddTo::if0all:
      return anyStudyHasZero ? options.add : 0;
    case AddTo::none:
      return 0;
  }
  return 0;
}

// Hedges' exact small-sample correction c(m) = Gamma(m/2) / (sqrt(m/2) Gamma((m-1)/2)).
double smallSampleCorrection(double m) {
  // At m = 1 the second gamma function would be taken at 0, where it has a pole; NaN fails the
  // test too.
  if (!(m > 1)) return kNaN;
  // Working with logarithms keeps the gamma functions from overflowing in large studies. For m =
  // 10 the factor is 24 / (2.236 * 11.632) = 0.923.
  return std::exp(std::lgamma(m / 2) - std::log(std::sqrt(m / 2)) - std::lgamma((m - 1) / 2));
}

// False for NaN, so an empty cell is refused along with a negative one; fractions pass.
bool isCount(double x) { return x >= 0; }

void twoByTwo(Measure measure, const StudyData& data, const EscalcOptions& options, Effects& out) {
  const std::size_t k = out.yi.size();
  const auto hasZero = [&](std::size_t i) {
    const Table2x2 t = table2x2(data, i);
    return t.ai == 0 || t.bi == 0 || t.ci == 0 || t.di == 0;
  };
  // Needs a look at every study, so it is found once before the loop, and only for the one option
  // that uses it.
  const bool zeroSomewhere = options.to == AddTo::if0all && anyZero(k, hasZero);
  for (std::size_t i = 0; i < k; ++i) {
    Table2x2 t = table2x2(data, i);
    if (!isCount(t.ai) || !isCount(t.bi) || !isCount(t.ci) || !isCount(t.di)) continue;
    // Covers both degenerate tables: no events in either group, and nothing but events in both.
    if (options.drop00 && ((t.ai == 0 && t.ci == 0) || (t.bi == 0 && t.di == 0))) continue;
    // hasZero reads the table from the data again, so the additions to t below cannot affect it.
    const double add = addition(options, hasZero(i), zeroSomewhere);
    t.ai += add;
    t.bi += add;
    t.ci += add;
    t.di += add;
    const double n1 = t.ai + t.bi, n2 = t.ci + t.di, n = n1 + n2;
    // A zero denominator gives metafor an infinite or undefined value, which
    // escalc leaves missing: here it is not divided by.
    if (n1 == 0 || n2 == 0) continue;
    const double p1 = t.ai / n1, p2 = t.ci / n2;
    double yi = kNaN, vi = kNaN;
    switch (measure) {
      case Measure::OR:
        // Zeros can still be here when no correction was added, and both the logarithms and the
        // reciprocals need positive cells.
        if (t.ai == 0 || t.bi == 0 || t.ci == 0 || t.di == 0) break;
        yi = std::log(p1 / (1 - p1)) - std::log(p2 / (1 - p2));
        vi = 1 / t.ai + 1 / t.bi + 1 / t.ci + 1 / t.di;
        break;
      case Measure::RR:
        if (t.ai == 0 || t.ci == 0) break;
        yi = std::log(p1) - std::log(p2);
        // 10 of 100 against 20 of 100 gives 0.1 - 0.01 + 0.05 - 0.01 = 0.13.
        vi = 1 / t.ai - 1 / n1 + 1 / t.ci - 1 / n2;
        break;
      case Measure::RD:
        yi = p1 - p2;
        // Zero when both proportions are 0 or 1 and nothing was added; fitModel refuses such a
        // variance.
        vi = p1 * (1 - p1) / n1 + p2 * (1 - p2) / n2;
        break;
      case Measure::PETO: {
        const double events = t.ai + t.ci, nonEvents = t.bi + t.di;
        // Observed less expected events, over the hypergeometric variance. With 10 of 100 against
        // 20 of 100, 15 events are expected and the variance is 30 * 170 * 0.25 / 199 = 6.41, so
        // yi = -5 / 6.41 = -0.78 and vi = 0.156.
        const double expected = events * n1 / n;
        if (n <= 1) break;
        const double variance = events * nonEvents * (n1 / n) * (n2 / n) / (n - 1);
        // Happens when no one or everyone had the event, which tells nothing about the odds ratio.
        if (variance == 0) break;
        yi = (t.ai - expected) / variance;
        vi = 1 / variance;
        break;
      }
      default:
        break;
    }
    out.yi[i] = yi;
    out.vi[i] = vi;
  }
}

void means(Measure measure, const StudyData& data, Effects& out) {
  const std::size_t k = out.yi.size();
  for (std::size_t i = 0; i < k; ++i) {
    const double m1 = at(data.m1i, i), m2 = at(data.m2i, i);
    const double sd1 = at(data.sd1i, i), sd2 = at(data.sd2i, i);
    const double n1 = at(data.n1i, i), n2 = at(data.n2i, i);
    // The negated comparisons also turn away NaN. A standard deviation of 0 is accepted.
    if (!(sd1 >= 0) || !(sd2 >= 0) || !(n1 > 0) || !(n2 > 0) || std::isnan(m1) || std::isnan(m2)) {
      continue;
    }
    switch (measure) {
      case Measure::MD:
        out.yi[i] = m1 - m2;
        out.vi[i] = sd1 * sd1 / n1 + sd2 * sd2 / n2;
        break;
      case Measure::SMD: {
        const double m = n1 + n2 - 2;
        if (!(m > 1)) break;
        const double pooled = std::sqrt(((n1 - 1) * sd1 * sd1 + (n2 - 1) * sd2 * sd2) / m);
        // Both groups without spread leave nothing to standardise by.
        if (pooled == 0) break;
        const double g = smallSampleCorrection(m) * (m1 - m2) / pooled;
        out.yi[i] = g;
        // Uses the corrected g, not the raw standardised difference.
        out.vi[i] = 1 / n1 + 1 / n2 + g * g / (2 * (n1 + n2));
        break;
      }
      case Measure::ROM:
        if (m1 == 0 || m2 == 0) break;
        // Two negative means give a valid ratio; means of opposite sign give NaN, and escalc then
        // clears the variance as well.
        out.yi[i] = std::log(m1 / m2);
        out.vi[i] = sd1 * sd1 / (n1 * m1 * m1) + sd2 * sd2 / (n2 * m2 * m2);
        break;
      default:
        break;
    }
  }
}

void correlations(Measure measure, const StudyData& data, Effects& out) {
  const std::size_t k = out.yi.size();
  for (std::size_t i = 0; i < k; ++i) {
    const double r = at(data.ri, i), n = at(data.ni, i);
    if (!(std::fabs(r) <= 1) || !(n > 0)) continue;
    // escalc keeps the effect of a study of 3 or fewer, without a variance.
    if (measure == Measure::ZCOR) {
      // The transform is infinite at -1 and 1.
      if (std::fabs(r) == 1) continue;
      out.yi[i] = 0.5 * std::log((1 + r) / (1 - r));
      if (n > 3) out.vi[i] = 1 / (n - 3);
    } else {
      out.yi[i] = r;
      // With 3 or fewer subjects vi stays NaN, and the last pass of escalc keeps yi because it
      // tests the variance for infinity only.
      if (n > 3) out.vi[i] = (1 - r * r) * (1 - r * r) / (n - 1);
    }
  }
}

void proportions(Measure measure, const StudyData& data, const EscalcOptions& options,
                 Effects& out) {
  const std::size_t k = out.yi.size();
  const auto hasZero = [&](std::size_t i) {
    const double x = at(data.xi, i), n = at(data.ni, i);
    return x == 0 || n - x == 0;
  };
  const bool zeroSomewhere = options.to == AddTo::if0all && anyZero(k, hasZero);
  for (std::size_t i = 0; i < k; ++i) {
    double x = at(data.xi, i);
    double rest = at(data.ni, i) - x;
    // A negative rest means more events than subjects.
    if (!isCount(x) || !isCount(rest) || !(x + rest > 0)) continue;
    const double add = addition(options, hasZero(i), zeroSomewhere);
    x += add;
    rest += add;
    const double n = x + rest, pr = x / n;
    // Only reached with zeros when no correction was added; the log odds would be infinite.
    if (measure == Measure::PLO && (x == 0 || rest == 0)) continue;
    if (measure == Measure::PR) {
      out.yi[i] = pr;
      out.vi[i] = pr * (1 - pr) / n;
    } else {
      out.yi[i] = std::log(pr / (1 - pr));
      // For 0 of 10 with 0.5 added, yi = log(0.5 / 10.5) = -3.04 and vi = 2 + 0.095 = 2.095.
      out.vi[i] = 1 / x + 1 / rest;
    }
  }
}

void rates(const StudyData& data, const EscalcOptions& options, Effects& out) {
  const std::size_t k = out.yi.size();
  const auto hasZero = [&](std::size_t i) { return at(data.x1i, i) == 0 || at(data.x2i, i) == 0; };
  const bool zeroSomewhere = options.to == AddTo::if0all && anyZero(k, hasZero);
  for (std::size_t i = 0; i < k; ++i) {
    double x1 = at(data.x1i, i), x2 = at(data.x2i, i);
    const double t1 = at(data.t1i, i), t2 = at(data.t2i, i);
    if (!isCount(x1) || !isCount(x2) || !(t1 > 0) || !(t2 > 0)) continue;
    if (options.drop00 && x1 == 0 && x2 == 0) continue;
    const double add = addition(options, hasZero(i), zeroSomewhere);
    // Only the counts are corrected; the person-times stay as given.
    x1 += add;
    x2 += add;
    if (x1 == 0 || x2 == 0) continue;
    out.yi[i] = std::log(x1 / t1) - std::log(x2 / t2);
    out.vi[i] = 1 / x1 + 1 / x2;
  }
}

}  // namespace

std::size_t studyCount(Measure measure, const StudyData& data) {
  switch (measure) {
    case Measure::OR:
    case Measure::RR:
    case Measure::RD:
    case Measure::PETO:
      return data.ai.size();
    case Measure::MD:
    case Measure::SMD:
    case Measure::ROM:
      return data.m1i.size();
    case Measure::ZCOR:
    case Measure::COR:
      return data.ri.size();
    case Measure::PLO:
    case Measure::PR:
      return data.xi.size();
    case Measure::IRR:
      return data.x1i.size();
    case Measure::GEN:
      return data.yi.size();
  }
  return 0;
}

Table2x2 table2x2(const StudyData& data, std::size_t i) {
  const double ai = at(data.ai, i), ci = at(data.ci, i);
  // The choice goes by the length of the column, so an empty cell within bi is not completed from
  // the total. A total below the events gives a negative cell, which twoByTwo refuses.
  const double bi = i < data.bi.size() ? data.bi[i] : at(data.n1i, i) - ai;
  const double di = i < data.di.size() ? data.di[i] : at(data.n2i, i) - ci;
  return {ai, bi, ci, di};
}

Effects escalc(Measure measure, const StudyData& data, const EscalcOptions& options) {
  Effects out;
  out.measure = measure;
  const std::size_t k = studyCount(measure, data);
  out.yi.assign(k, kNaN);
  out.vi.assign(k, kNaN);
  switch (measure) {
    case Measure::OR:
    case Measure::RR:
    case Measure::RD:
    case Measure::PETO:
      twoByTwo(measure, data, options, out);
      break;
    case Measure::MD:
    case Measure::SMD:
    case Measure::ROM:
      means(measure, data, out);
      break;
    case Measure::ZCOR:
    case Measure::COR:
      correlations(measure, data, out);
      break;
    case Measure::PLO:
    case Measure::PR:
      proportions(measure, data, options, out);
      break;
    case Measure::IRR:
      rates(data, options, out);
      break;
    case Measure::GEN:
      for (std::size_t i = 0; i < k; ++i) {
        out.yi[i] = data.yi[i];
        out.vi[i] = at(data.vi, i);
      }
      break;
  }
  // As escalc: an infinite or undefined effect makes both missing, an
  // infinite variance too; a negative variance is missing.
  for (std::size_t i = 0; i < k; ++i) {
    // This must come before the sign test: a negative variance removes only vi and keeps the
    // effect.
    if (!std::isfinite(out.yi[i]) || std::isinf(out.vi[i])) out.yi[i] = out.vi[i] = kNaN;
    if (out.vi[i] < 0) out.vi[i] = kNaN;
  }
  return out;
}

}  // namespace meta
