// rma.mh and rma.peto: the pooled estimates from the 2x2 tables themselves.
#include <cmath>

#include "meta/distributions.h"
#include "meta/fit.h"
#include "meta/fit_internal.h"

namespace meta {
namespace {

// The tables, the per-study effects of the Q test (escalc with 1/2 added to
// tables with a zero cell, double-zero studies left out) and the common parts.
Fit prepare(const StudyData& data, Measure measure, Method method, const FitOptions& options) {
  Fit fit;
  fit.options = options;
  fit.method = method;
  fit.measure = measure;
  // The test and tau2 0 are fixed here and not read from the options.
  fit.test = Test::z;
  fit.intercept = true;
  fit.p = 1;
  fit.tau2 = 0;
  const std::size_t k = studyCount(measure, data);
  fit.k = k;
  if (k == 0) {
    fit.status = FitStatus::tooFewStudies;
    return fit;
  }
  fit.tables.resize(k);
  for (std::size_t i = 0; i < k; ++i) {
    const Table2x2 t = table2x2(data, i);
    // The negated comparisons refuse NaN as well as negative counts. The sum catches infinite
    // cells and an empty table, whose n of 0 would be a divisor later.
    if (!(t.ai >= 0) || !(t.bi >= 0) || !(t.ci >= 0) || !(t.di >= 0) ||
        !std::isfinite(t.ai + t.bi + t.ci + t.di) || t.ai + t.bi + t.ci + t.di == 0) {
      fit.status = FitStatus::invalidData;
      return fit;
    }
    fit.tables[i] = t;
  }
  EscalcOptions escalcOptions;
  // Dropped studies affect only yi and vi; their tables stay in fit.tables and in the pooled sums.
  escalcOptions.drop00 = true;
  const Effects effects = escalc(measure, data, escalcOptions);
  fit.yi = effects.yi;
  fit.vi = effects.vi;
  fit.X = Eigen::MatrixXd::Ones(Eigen::Index(k), 1);
  fit.status = FitStatus::ok;
  return fit;
}

// Q against the pooled estimate over the studies with an effect, I2 and H2 from it.
void heterogeneity(Fit& fit) {
  double qe = 0;
  std::size_t kyi = 0;
  for (std::size_t i = 0; i < fit.k; ++i) {
    // Studies without an effect are passed over, so the degrees of freedom follow kyi and not k.
    if (std::isnan(fit.yi[i]) || std::isnan(fit.vi[i])) continue;
    ++kyi;
    const double r = fit.yi[i] - fit.beta[0];
    qe += r * r / fit.vi[i];
  }
  if (kyi > 1) {
    fit.QE = std::max(0.0, qe);
    fit.QE_df = double(kyi - 1);
    fit.QE_p = chiSquaredUpperP(fit.QE, fit.QE_df);
    // Q = 8 over three effects has df 2, giving I2 = 75 and H2 = 4.
    fit.I2 = fit.QE > 0 ? std::max(0.0, 100 * (fit.QE - fit.QE_df) / fit.QE) : 0;
    fit.H2 = fit.QE / fit.QE_df;
  }
}

// Has to run before heterogeneity(), which reads beta[0]. Within it, beta, se and vb are set
// before setTests(), and QM is then the square of the resulting z.
void finish(Fit& fit, double beta, double se) {
  fit.beta = Eigen::VectorXd::Constant(1, beta);
  fit.se = Eigen::VectorXd::Constant(1, se);
  fit.vb = Eigen::MatrixXd::Constant(1, 1, se * se);
  detail::setTests(fit);
  fit.QM_df = 1;
  fit.QM = fit.zval[0] * fit.zval[0];
  fit.QM_p = chiSquaredUpperP(fit.QM, 1);
}

}  // namespace

Fit fitMantelHaenszel(const StudyData& data, Measure measure, const FitOptions& options) {
  if (measure != Measure::OR && measure != Measure::RR && measure != Measure::RD) {
    Fit fit;
    fit.options = options;
    fit.method = Method::MH;
    fit.measure = measure;
    fit.status = FitStatus::invalidData;
    return fit;
  }
  Fit fit = prepare(data, measure, Method::MH, options);
  if (!fit.ok()) return fit;
  const std::size_t k = fit.k;
  fit.weights.resize(k);
  double beta = kNaN, se = kNaN;
  if (measure == Measure::OR) {
    double r = 0, s = 0, pr = 0, psqr = 0, qs = 0;
    for (std::size_t i = 0; i < k; ++i) {
      const Table2x2& t = fit.tables[i];
      const double n = t.ai + t.bi + t.ci + t.di;
      const double pi = t.ai / n + t.di / n, qi = t.bi / n + t.ci / n;
      // Each table adds ad/n to r and bc/n to s. The table 10, 20, 5, 25 has n = 60, so r = 4.17,
      // s = 1.67 and the odds ratio is 2.5. Dividing by n first keeps the products small for large
      // counts.
      const double ri = (t.ai / n) * t.di, si = (t.bi / n) * t.ci;
      r += ri;
      s += si;
      pr += pi * ri;
      psqr += pi * si + qi * ri;
      qs += qi * si;
      // r / s is the mean of the tables' own odds ratios weighted by bc/n, so si is the study's
      // weight.
      fit.weights[i] = si;
    }
    // With either sum 0 the log or the variance is undefined; beta stays NaN and the fit ends as
    // invalidData.
    if (r != 0 && s != 0) {
      beta = std::log(r / s);
      se = std::sqrt(0.5 * (pr / (r * r) + psqr / (r * s) + qs / (s * s)));
    }
    // The Cochran-Mantel-Haenszel test (with the continuity correction) and
    // Tarone's test of homogeneity.
    double sumA = 0, sumV = 0, totalEvents = 0, totalNon = 0;
    for (const Table2x2& t : fit.tables) {
      const double n1 = t.ai + t.bi, n2 = t.ci + t.di, n = n1 + n2;
      const double xt = t.ai + t.ci, yt = t.bi + t.di;
      // Observed minus expected events given the margins. In the table 10, 20, 5, 25 that is 10 -
      // 7.5 = 2.5, with variance 0.25 * 15 * 45 / 59 = 2.86, so MH = (2.5 - 0.5)^2 / 2.86, about
      // 1.40.
      sumA += t.ai - (n1 / n) * xt;
      if (n > 1) sumV += (n1 / n) * (n2 / n) * (xt * (yt / (n - 1)));
      totalEvents += xt;
      totalNon += yt;
    }
    if (totalEvents != 0 && totalNon != 0 && sumV > 0) {
      fit.MH = std::pow(std::fabs(sumA) - 0.5, 2) / sumV;
      fit.MH_p = chiSquaredUpperP(fit.MH, 1);
    }
    if (!std::isnan(beta)) {
      const double psi = r / s;
      double bd = 0, deviation = 0, inverse = 0;
      std::size_t positive = 0;
      for (const Table2x2& t : fit.tables) {
        const double n1 = t.ai + t.bi, n2 = t.ci + t.di, n = n1 + n2;
        const double xt = t.ai + t.ci, yt = t.bi + t.di;
        double n11;
        // n11 is the first cell expected under the common odds ratio psi with the margins kept. It
        // solves a quadratic whose leading factor is psi - 1, so psi = 1 needs the linear form to
        // avoid 0 / 0.
        if (psi == 1) {
          n11 = (n1 / n) * xt;
        } else {
          const double a = psi * (n1 + xt) + (n2 - xt);
          const double b = std::sqrt(a * a - 4 * n1 * xt * psi * (psi - 1));
          // The smaller root is the one that fits the margins. With psi = 2.5, n1 = n2 = 30 and xt
          // = 15, a = 127.5 and b = 97.5, so n11 = 30 / 3 = 10.
          n11 = (a - b) / (2 * (psi - 1));
        }
        if (!(n11 > 0 && xt > 0 && yt > 0)) continue;
        ++positive;
        const double n12 = n1 - n11, n21 = xt - n11, n22 = n11 - n1 - xt + n;
        // An empty expected cell: metafor's sums become undefined.
        if (!(n12 > 0 && n21 > 0 && n22 > 0)) {
          // NaN persists through the later additions, so one such table settles the outcome,
          // though it still counts in positive.
          bd = deviation = inverse = kNaN;
          continue;
        }
        const double v = 1 / (1 / n11 + 1 / n12 + 1 / n21 + 1 / n22);
        bd += (t.ai - n11) * (t.ai - n11) / v;
        deviation += t.ai - n11;
        inverse += v;
      }
      bd = std::max(0.0, bd);
      // NaN > 0 is false, so an undefined inverse leads to NaN here. The subtracted term is
      // Tarone's correction for psi not being the maximum likelihood estimate.
      fit.TA = inverse > 0 && !std::isnan(bd) ? std::max(0.0, bd - deviation * deviation / inverse)
                                              : kNaN;
      if (positive > 1) {
        fit.TA_df = double(positive - 1);
        fit.TA_p = chiSquaredUpperP(fit.TA, fit.TA_df);
      }
    }
  } else if (measure == Measure::RR) {
    double r = 0, s = 0, sumA = 0, sumC = 0, numerator = 0;
    for (std::size_t i = 0; i < k; ++i) {
      const Table2x2& t = fit.tables[i];
      const double n1 = t.ai + t.bi, n2 = t.ci + t.di, n = n1 + n2;
      r += t.ai * (n2 / n);
      s += t.ci * (n1 / n);
      sumA += t.ai;
      sumC += t.ci;
      // Variance numerator of the log risk ratio. The table 10, 20, 5, 25 gives r = 5, s = 2.5 and
      // numerator 3.75 - 0.83 = 2.92, so the ratio is 2 and se = sqrt(2.92 / 12.5), about 0.48.
      numerator += (n1 / n) * (n2 / n) * (t.ai + t.ci) - (t.ai / n) * t.ci;
      fit.weights[i] = (t.ci / n) * n1;
    }
    if (sumA != 0 && sumC != 0) {
      beta = std::log(r / s);
      se = std::sqrt(numerator / (r * s));
    }
  } else {
    double numerator = 0, denominator = 0, first = 0, second = 0;
    for (std::size_t i = 0; i < k; ++i) {
      const Table2x2& t = fit.tables[i];
      const double n1 = t.ai + t.bi, n2 = t.ci + t.di, n = n1 + n2;
      numerator += t.ai * (n2 / n) - t.ci * (n1 / n);
      denominator += n1 * (n2 / n);
      first += t.ci * (n1 / n) * (n1 / n) - t.ai * (n2 / n) * (n2 / n) +
               (n1 / n) * (n2 / n) * (n2 - n1) / 2;
      second += t.ai * (n2 - t.ci) / n + t.ci * (n1 - t.ai) / n;
      fit.weights[i] = (n1 / n) * n2;
    }
    // A mean of the risk differences weighted by n1 * n2 / n, on the raw scale. The table 10, 20,
    // 5, 25 gives 2.5 / 15 = 1/6. If every table lacks an arm this is 0 / 0, and the NaN is caught
    // below.
    beta = numerator / denominator;
    se = std::sqrt((beta * first + second / 2) / (denominator * denominator));
  }
  finish(fit, beta, se);
  if (std::isnan(beta)) fit.status = FitStatus::invalidData;
  heterogeneity(fit);
  return fit;
}

Fit fitPeto(const StudyData& data, const FitOptions& options) {
  Fit fit = prepare(data, Measure::PETO, Method::PETO, options);
  if (!fit.ok()) return fit;
  const std::size_t k = fit.k;
  fit.weights.resize(k);
  double sumDeviation = 0, sumV = 0, sumQ = 0;
  std::size_t positive = 0;
  for (std::size_t i = 0; i < k; ++i) {
    const Table2x2& t = fit.tables[i];
    const double n1 = t.ai + t.bi, n2 = t.ci + t.di, n = n1 + n2;
    const double xt = t.ai + t.ci, yt = t.bi + t.di;
    const double expected = xt * n1 / n;
    const double v = n > 1 ? xt * yt * (n1 / n) * (n2 / n) / (n - 1) : 0;
    fit.weights[i] = v;
    // Tables with an empty margin have a count equal to its expectation, so they add nothing here
    // even though v is 0.
    sumDeviation += t.ai - expected;
    if (v > 0) {
      sumV += v;
      sumQ += (t.ai - expected) * (t.ai - expected) / v;
      ++positive;
    }
  }
  // No table carries information, so the fit stops before dividing by sumV.
  if (sumV == 0) {
    fit.status = FitStatus::invalidData;
    return fit;
  }
  finish(fit, sumDeviation / sumV, std::sqrt(1 / sumV));
  std::size_t kyi = 0;
  for (std::size_t i = 0; i < k; ++i) kyi += !std::isnan(fit.yi[i]) && !std::isnan(fit.vi[i]);
  // The weighted squares around the pooled estimate, in short form. Deviations 2 and 0 with v = 2
  // each give 2 - 4/4 = 1. The floor absorbs rounding below 0.
  const double qe = std::max(0.0, sumQ - sumDeviation * sumDeviation / sumV);
  if (kyi > 1) {
    fit.QE = qe;
    fit.QE_df = double(kyi - 1);
    // kyi counts studies with an effect and positive those with v > 0, and the two can differ.
    // With one informative table there is nothing to compare, so the values for perfect agreement
    // are set.
    if (positive > 1) {
      fit.QE_p = chiSquaredUpperP(qe, fit.QE_df);
      fit.I2 = qe > 0 ? std::max(0.0, 100 * (qe - fit.QE_df) / qe) : 0;
      fit.H2 = qe / fit.QE_df;
    } else {
      fit.QE_p = 1;
      fit.I2 = 0;
      fit.H2 = 1;
    }
  }
  return fit;
}

}  // namespace meta
