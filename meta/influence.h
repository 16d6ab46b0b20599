// Case-deletion diagnostics of a model (metafor's influence()): for each
// study the model refitted without it, and how far that moves the fit.
#pragma once

#include <Eigen/Core>
#include <vector>

#include "meta/fit.h"
#include "meta/leave_one_out.h"
#include "meta/nan.h"

namespace meta {

struct InfluenceRow {
  double rstudent = kNaN;  // the externally standardized residual
  double dffits = kNaN;    // the change of the fitted value in its standard errors
  double cook_d = kNaN;    // Cook's distance of all the coefficients
  double cov_r = kNaN;     // the covariance ratio det(vb without i) / det(vb)
  double tau2_del = kNaN;  // tau2 without the study
  double QE_del = kNaN;    // Cochran's Q without the study
  double hat = kNaN;       // the leverage: the diagonal of the hat matrix
  double weight = kNaN;    // the weight in percent
  bool influential = false;
};

struct Influence {
  QuestionStatus status = QuestionStatus::notAvailable;
  std::vector<InfluenceRow> rows;
  // k x p: the change of each coefficient in its standard errors (DFBETAS).
  Eigen::MatrixXd dfbetas;
};

// A study is flagged influential, as metafor flags it, when |dffits| > 3
// sqrt(p / (k - p)), the chi-squared probability of cook_d on p degrees of
// freedom exceeds 1/2, hat > 3 p / k, or some |dfbetas| > 1.
// Without moderators FE and DL take O(k) in all, ML, REML and EB the
// deletion sums of their scoring; everything else k refits.
Influence influence(const Fit& fit);

}  // namespace meta
