// Refits of a model on some of its studies, and the one line of a pooled
// estimate that the leave-one-out, cumulative and subgroup analyses list.
// Each refit keeps the model's options: the tau2 estimator, the test (z, or
// Knapp and Hartung's t), the level and the iteration controls.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>

#include "meta/fit.h"
#include "meta/nan.h"

namespace meta {

// The intercept's estimate of a fit with its heterogeneity, as one row of
// metafor's leave1out() and cumul(). Values that do not exist are NaN.
struct Pooled {
  FitStatus status = FitStatus::tooFewStudies;
  std::size_t k = 0;
  Test test = Test::z;
  double df = kNaN;  // k - 1 for a t test
  double estimate = kNaN, se = kNaN, stat = kNaN, pval = kNaN, ci_lb = kNaN, ci_ub = kNaN;
  double tau2 = kNaN, I2 = kNaN, H2 = kNaN, QE = kNaN, QE_p = kNaN;
  // The prediction interval (the interval of a new study's true effect).
  double pi_lb = kNaN, pi_ub = kNaN;
};

// Whether the fit's studies can be refitted on their own: a model fitted by
// fitModel (not Mantel-Haenszel or Peto, which need the tables) that did not fail.
bool refittable(const Fit& fit);

// The model refitted on the given studies (indices into fit.yi), with the
// fit's design rows and options. REQUIRES: refittable(fit), indices < fit.k.
Fit refit(const Fit& fit, std::span<const std::size_t> rows);

// The pooled estimate of an intercept-only fit. One study is pooled as that
// study, as metafor does: its own estimate and standard error on a z test,
// tau2 0, I2 0, H2 1, QE 0 with p 1.
Pooled pooled(const Fit& fit);

// The pooled estimate of one study alone (as pooled() of its fit).
Pooled singleStudy(double yi, double vi, const FitOptions& options);

// a / b without dividing by 0: an infinity of the quotient's sign for b == 0
// (NaN when a is 0 or NaN too), as R gives a statistic over a standard error of 0.
double quotient(double a, double b);

// Whether every vi is above 0 (the sums of 1 / vi exist).
bool positiveVariances(std::span<const double> vi);

}  // namespace meta
