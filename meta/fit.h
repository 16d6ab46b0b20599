// The one fit object of a meta-analysis, as R's metafor rma() returns it, and
// the questions asked of it afterwards (predict, confint). Every later
// question is a function of a Fit; a Fit keeps its data (yi, vi, X) and its
// options so that such a function can refit subsets.
//
// Nothing here ever forms a k x k matrix: every step is O(k p^2).
#pragma once

#include <Eigen/Core>
#include <cmath>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "meta/effects.h"
#include "meta/measure.h"
#include "meta/method.h"
#include "meta/nan.h"

namespace meta {

enum class FitStatus {
  ok,
  tooFewStudies,    // k == 0, or fewer studies than coefficients
  notConverged,     // the tau2 iterations did not converge: values are NaN
  rankDeficient,    // redundant moderator columns were dropped (droppedColumns);
                    // the values are those of the model without them, as metafor
  invalidVariance,  // a vi is negative, NaN or infinite, or a yi is not finite
  invalidData,      // inputs of different lengths, or a measure the method cannot fit
};
std::string_view name(FitStatus status);

enum class Test { z, t };

struct FitOptions {
  Method method = Method::REML;
  bool knappHartung = false;  // t on k - p df and the scaled vb (test="knha"), no truncation
  double level = 95;          // percent, for every interval
  // The tau2 iterations (metafor's control= list): convergence threshold on the
  // change of tau2, most iterations, and the step length halving of Fisher
  // scoring (stepadj).
  double threshold = 1e-5;
  int maxIterations = 100;
  double stepAdjust = 1;
};

struct Fit {
  FitStatus status = FitStatus::tooFewStudies;
  Method method = Method::REML;
  Measure measure = Measure::GEN;  // fitMantelHaenszel and fitPeto set it; GEN otherwise
  FitOptions options;
  Test test = Test::z;
  std::size_t k = 0;                        // studies
  std::size_t p = 0;                        // coefficients (after dropping redundant columns)
  bool intercept = true;                    // whether X's first column is the intercept
  std::vector<std::size_t> droppedColumns;  // columns of the given X dropped as redundant

  // The data, kept for later questions.
  std::vector<double> yi, vi;
  Eigen::MatrixXd X;  // k x p; one column of ones for the intercept-only model

  // Per study: the model's weights (1 / (vi + tau2) for rma; the MH or Peto
  // weights for those methods), not normalized.
  std::vector<double> weights;

  // Per coefficient; vb is p x p.
  Eigen::VectorXd beta, se, zval, pval, ci_lb, ci_ub;
  Eigen::MatrixXd vb;
  double df = kNaN;  // k - p when test is t; NaN for z

  // Heterogeneity. tau2 is 0 for FE, MH and PETO; se_tau2 NaN where metafor has none.
  double tau2 = kNaN, se_tau2 = kNaN;
  double I2 = kNaN, H2 = kNaN;  // I2 in percent
  double QE = kNaN, QE_df = kNaN, QE_p = kNaN;
  // The omnibus test of the moderators (without the intercept): chi-squared
  // on QM_df, or F on QM_df and df with Knapp-Hartung.
  double QM = kNaN, QM_df = kNaN, QM_p = kNaN;
  double R2 = kNaN;  // percent; meta-regressions with tau2 only
  // The typical within-study variance behind I2 and H2.
  double vt = kNaN;
  int iterations = 0;

  // fitMantelHaenszel and fitPeto: the tables the estimate was pooled from
  // (as given, without 1/2 added); empty for fitModel.
  std::vector<Table2x2> tables;

  // Mantel-Haenszel only: the Cochran-Mantel-Haenszel test (OR) and Tarone's
  // test of heterogeneity (OR); NaN otherwise.
  double MH = kNaN, MH_p = kNaN, TA = kNaN, TA_df = kNaN, TA_p = kNaN;

  bool ok() const { return status == FitStatus::ok || status == FitStatus::rankDeficient; }
};

// rma(yi, vi, mods = X, method, test, level). X is k x p with the intercept as
// its first column when there is one (the caller adds it); nullptr fits the
// intercept alone. One study gives its own estimate with tau2, I2, H2 and QE
// NaN (FE: tau2 0).
Fit fitModel(std::span<const double> yi, std::span<const double> vi, const Eigen::MatrixXd* X,
             const FitOptions& options);
// The same with X's first column said to be or not be an intercept (QM and
// R2 leave the intercept out).
Fit fitModel(std::span<const double> yi, std::span<const double> vi, const Eigen::MatrixXd* X,
             bool intercept, const FitOptions& options);

// rma.mh for OR, RR and RD with metafor's defaults (the yi, vi of the fit are
// escalc's, with 1/2 added only for the per-study values and their Q test).
Fit fitMantelHaenszel(const StudyData& data, Measure measure, const FitOptions& options);
// rma.peto: the log odds ratio by Peto's method.
Fit fitPeto(const StudyData& data, const FitOptions& options);

// Per study: the weight in percent of the total, as metafor's weights().
std::vector<double> weightPercent(const Fit& fit);

// predict(): the estimate at a row of moderator values with its CI and the
// prediction interval (z or t as the fit's test; the interval adds tau2).
struct Prediction {
  double pred = kNaN, se = kNaN, ci_lb = kNaN, ci_ub = kNaN, pi_lb = kNaN, pi_ub = kNaN;
};
// At the intercept-only model's estimate (for a meta-regression: at x with
// the intercept 1 and every moderator 0).
Prediction predict(const Fit& fit);
// At x, one value per coefficient (intercept included). REQUIRES: x.size() == fit.p.
Prediction predict(const Fit& fit, std::span<const double> x);
// The prediction on the measure's natural scale (transform of every value;
// se NaN when the transform is not the identity).
Prediction transformed(const Prediction& prediction, Measure measure);

// confint(): the Q-profile interval of tau2 and the intervals of tau, I2 and
// H2 derived from it (metafor's confint.rma.uni). For fits without tau2 (FE,
// MH, PETO) or with k < 2, the estimates are those of the fit and the limits NaN.
struct Interval {
  double estimate = kNaN, lower = kNaN, upper = kNaN;
};
struct HeterogeneityIntervals {
  FitStatus status = FitStatus::ok;  // notConverged when a limit could not be found
  Interval tau2, tau, I2, H2;        // I2 in percent
  // A limit at the end of the search, max(100, 10 tau2): the Q-profile limit
  // lies beyond it (metafor prints it with ">").
  bool lowerAtSearchEnd = false, upperAtSearchEnd = false;
};
HeterogeneityIntervals confint(const Fit& fit);

}  // namespace meta
