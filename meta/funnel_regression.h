// Egger's regression test for funnel plot asymmetry as metafor's regtest()
// does it by default: the standard error sqrt(v_i) added as a moderator to
// the fitted model (its estimator and test kept), and the test of its
// coefficient.
#pragma once

#include "meta/fit.h"
#include "meta/leave_one_out.h"
#include "meta/nan.h"

namespace meta {

struct RegressionTest {
  QuestionStatus status = QuestionStatus::notAvailable;
  Test test = Test::z;
  double stat = kNaN;  // z, or t on df
  double df = kNaN;
  double pval = kNaN;
  // The intercept of the intercept-only model with the standard error: the
  // estimate at a standard error of 0 (the limit estimate), with its interval.
  double limit = kNaN, limit_lb = kNaN, limit_ub = kNaN;
  // The coefficient of the standard error (its sign is trim-and-fill's side).
  double slope = kNaN;
};

// Needs k >= 3 and a design that stays of full rank with the standard error
// added (else notAvailable).
RegressionTest regtest(const Fit& fit);

}  // namespace meta
