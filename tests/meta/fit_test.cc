// The fit's statuses and edge cases, the O(k p^2) sums against a dense
// projection matrix, and the intercept-only loop against the general path.
// The values against metafor are in reference_test.cc.
#include "meta/fit.h"

#include <gtest/gtest.h>

#include <Eigen/LU>
#include <cmath>
#include <string>
#include <vector>

#include "meta/weighted_model.h"

namespace meta {
namespace {

// Thirteen effects, paired by index with the variances in kVi. The redundant-column test builds
// its moderator matrix with the same 13 rows, so a change of length here must be made there too.
const std::vector<double> kYi{-0.89, -1.59, -1.35, -1.44, -0.22, -0.79, -1.62,
                              0.01,  -0.47, -1.37, -0.34, 0.45,  -0.02};
const std::vector<double> kVi{0.33,  0.19, 0.42, 0.02, 0.05, 0.01, 0.22,
                              0.004, 0.06, 0.07, 0.01, 0.53, 0.07};

// The methods that estimate tau2. FE is left out because it has none, and MH because it works from
// the 2x2 tables and fitModel rejects it with invalidData.
const Method kRandomEffects[] = {Method::DL, Method::REML, Method::ML, Method::PM,
                                 Method::HS, Method::SJ,   Method::HE, Method::EB};

// Builds W, A = (X'WX)^-1 and P = W - WXAX'W explicitly for seven studies and reads each sum off
// the dense matrices. This costs k x k storage but follows the definitions directly, so it is
// independent of how project() accumulates its sums. All four combinations of design and weighting
// go through the same checks.
TEST(WeightedModel, SumsEqualThoseOfTheDenseProjection) {
  const std::vector<double> y{0.3, -0.1, 0.5, 0.2, 0.9, -0.4, 0.1};
  const std::vector<double> v{0.1, 0.2, 0.05, 0.3, 0.15, 0.08, 0.4};
  Eigen::MatrixXd moderators(7, 3);
  moderators << 1, 2, 0, 1, 5, 1, 1, 3, 0, 1, 8, 1, 1, 1, 1, 1, 4, 0, 1, 6, 1;
  const Eigen::MatrixXd ones = Eigen::MatrixXd::Ones(7, 1);
  for (const bool intercept : {false, true}) {
    for (const bool unweighted : {false, true}) {
      const std::string what = std::string(intercept ? "intercept loop" : "moderators") +
                               (unweighted ? ", unit weights" : "");
      const Eigen::MatrixXd& X = intercept ? ones : moderators;
      const double tau2 = 0.07;
      Eigen::VectorXd w(7);
      // With tau2 = 0.07 the first study weighs 1 / (0.1 + 0.07) = 5.88. With unit weights tau2
      // must have no influence at all, although it is still passed to project().
      for (int i = 0; i < 7; ++i) w[i] = unweighted ? 1 : 1 / (v[std::size_t(i)] + tau2);
      const Eigen::MatrixXd W = w.asDiagonal();
      const Eigen::MatrixXd A = (X.transpose() * W * X).inverse();
      // P is symmetric and PX = 0, so P * Y holds the weighted residuals and Y'PY is their
      // weighted sum of squares.
      const Eigen::MatrixXd P = W - W * X * A * X.transpose() * W;
      const Eigen::Map<const Eigen::VectorXd> Y(y.data(), 7), V(v.data(), 7);
      const Eigen::MatrixXd PV = P * V.asDiagonal();
      // A null design selects the intercept loop. The dense side then uses the column of ones,
      // which is the same model written out.
      const detail::WeightedModel model(y, v, intercept ? nullptr : &X);
      const detail::Projection projection =
          model.project(tau2, false, detail::WeightedModel::Sums::all, unweighted);
      ASSERT_TRUE(projection.ok) << what;
      EXPECT_NEAR(projection.beta[0], (A * X.transpose() * W * Y)[0], 1e-12) << what;
      EXPECT_NEAR(projection.rss, Y.dot(P * Y), 1e-12) << what;
      EXPECT_NEAR(projection.yPPy, Y.dot(P * P * Y), 1e-12) << what;
      EXPECT_NEAR(projection.trP, P.trace(), 1e-12) << what;
      EXPECT_NEAR(projection.trPV, PV.trace(), 1e-12) << what;
      // P is symmetric, so the sum of its squared entries is tr(PP). Squared weights reach about
      // 69 here (1 / 0.12, squared), so absolute rounding is larger than in the sums that are
      // linear in the weights.
      EXPECT_NEAR(projection.sumPP, P.cwiseProduct(P).sum(), 1e-10) << what;
      // Elementwise product with the transpose, summed, is tr(PVPV) without forming the product.
      // The transpose matters because PV, unlike P, is not symmetric.
      EXPECT_NEAR(projection.sumPPvv, PV.cwiseProduct(PV.transpose()).sum(), 1e-12) << what;
      // The sum over i and j of P_ij^2 v_j, which is tr(PVP).
      EXPECT_NEAR(projection.sumPPv, PV.cwiseProduct(P).sum(), 1e-12) << what;
      EXPECT_NEAR(projection.logDet, std::log((X.transpose() * W * X).determinant()), 1e-12)
          << what;
      // Centred on the mean of y: the same residual sums when X holds the intercept.
      const detail::Projection centred =
          model.project(tau2, true, detail::WeightedModel::Sums::all, unweighted);
      // Both designs have a column of ones first, and P maps it to zero, so subtracting a constant
      // from y leaves the residuals alone. Only the intercept moves, by the mean of y, here 1.5 /
      // 7 = 0.214. A design without an intercept would not satisfy this.
      EXPECT_NEAR(centred.rss, projection.rss, 1e-12) << what;
      EXPECT_NEAR(centred.beta[0], projection.beta[0] - model.mean(), 1e-12) << what;
    }
  }
}

// The same model is fitted twice, once with a null design and once with an explicit column of
// ones. Every tau2 estimator is run with and without the Knapp-Hartung adjustment, so a change to
// one path that is not carried over to the other shows up here.
TEST(Fit, InterceptLoopAgreesWithTheGeneralPath) {
  const Eigen::MatrixXd ones = Eigen::MatrixXd::Ones(Eigen::Index(kYi.size()), 1);
  for (Method method : kRandomEffects) {
    for (const bool knha : {false, true}) {
      FitOptions options;
      options.method = method;
      options.knappHartung = knha;
      const Fit loop = fitModel(kYi, kVi, nullptr, options);
      const Fit general = fitModel(kYi, kVi, &ones, options);
      ASSERT_EQ(loop.status, FitStatus::ok) << name(method);
      ASSERT_EQ(general.status, FitStatus::ok) << name(method);
      EXPECT_NEAR(loop.tau2, general.tau2, 1e-12) << name(method);
      EXPECT_NEAR(loop.se_tau2, general.se_tau2, 1e-12) << name(method);
      EXPECT_NEAR(loop.beta[0], general.beta[0], 1e-12) << name(method);
      EXPECT_NEAR(loop.se[0], general.se[0], 1e-12) << name(method);
      EXPECT_NEAR(loop.I2, general.I2, 1e-9) << name(method);
      const HeterogeneityIntervals a = confint(loop), b = confint(general);
      EXPECT_NEAR(a.tau2.lower, b.tau2.lower, 1e-10) << name(method);
      EXPECT_NEAR(a.tau2.upper, b.tau2.upper, 1e-10) << name(method);
    }
  }
}

// With k = p = 1 no residual degrees of freedom remain, so Q, I2 and H2 are NaN instead of 0. The
// estimate is the study's own: se = sqrt(0.04) = 0.2, and the lower limit is 0.4 - 1.96 * 0.2 =
// 0.008.
TEST(Fit, OneStudyGivesItsOwnEstimateWithoutHeterogeneity) {
  const std::vector<double> yi{0.4}, vi{0.04};
  for (Method method : {Method::FE, Method::REML, Method::DL}) {
    FitOptions options;
    options.method = method;
    options.knappHartung = true;  // nothing to scale: the z test, as metafor
    const Fit fit = fitModel(yi, vi, nullptr, options);
    ASSERT_EQ(fit.status, FitStatus::ok) << name(method);
    EXPECT_EQ(fit.test, meta::Test::z);
    EXPECT_DOUBLE_EQ(fit.beta[0], 0.4);
    EXPECT_DOUBLE_EQ(fit.se[0], 0.2);
    EXPECT_NEAR(fit.ci_lb[0], 0.4 - 1.959963984540054 * 0.2, 1e-12);
    EXPECT_TRUE(std::isnan(fit.QE) && std::isnan(fit.I2) && std::isnan(fit.H2));
    // Random-effects methods cannot estimate tau2 from one study and leave it NaN; FE still
    // reports a number. The prediction interval below needs tau2 and is defined or NaN along with
    // it.
    EXPECT_EQ(std::isnan(fit.tau2), method != Method::FE) << name(method);
    const HeterogeneityIntervals ci = confint(fit);
    EXPECT_TRUE(std::isnan(ci.tau2.lower) && std::isnan(ci.tau2.upper));
    const Prediction prediction = predict(fit);
    EXPECT_DOUBLE_EQ(prediction.pred, 0.4);
    EXPECT_EQ(std::isnan(prediction.pi_lb), method != Method::FE) << name(method);
  }
}

// Bad input is reported through the status, and ok() is false for each of these. A NaN is classed
// by where it stands: among the variances it gives invalidVariance, among the effects invalidData.
TEST(Fit, StatusesOfDataThatCannotBeFitted) {
  struct Case {
    const char* what;
    std::vector<double> yi, vi;
    Method method;
    FitStatus status;
  };
  // Zero counts as an invalid variance as well as a negative one, since its inverse-variance
  // weight would be infinite. Empty vectors are too few studies, not invalid data.
  const Case cases[] = {
      {"no study", {}, {}, Method::REML, FitStatus::tooFewStudies},
      {"a negative variance", {0.1, 0.2}, {0.1, -0.2}, Method::REML, FitStatus::invalidVariance},
      {"a zero variance", {0.1, 0.2}, {0.1, 0}, Method::DL, FitStatus::invalidVariance},
      {"a missing variance", {0.1, 0.2}, {0.1, NAN}, Method::FE, FitStatus::invalidVariance},
      {"a missing effect", {0.1, NAN}, {0.1, 0.1}, Method::FE, FitStatus::invalidData},
      {"lengths differ", {0.1, 0.2}, {0.1}, Method::FE, FitStatus::invalidData},
      {"MH needs the tables", {0.1, 0.2}, {0.1, 0.1}, Method::MH, FitStatus::invalidData},
  };
  for (const Case& c : cases) {
    FitOptions options;
    options.method = c.method;
    const Fit fit = fitModel(c.yi, c.vi, nullptr, options);
    EXPECT_EQ(fit.status, c.status) << c.what;
    EXPECT_FALSE(fit.ok()) << c.what;
  }
}

// Two studies and two coefficients. A random-effects fit needs a residual degree of freedom for
// tau2, while a fixed-effect fit may pass exactly through the points: slope (0.5 - 0.1) / (4 - 3)
// = 0.4.
TEST(Fit, TooFewStudiesForTheCoefficients) {
  const std::vector<double> yi{0.1, 0.5}, vi{0.1, 0.2};
  Eigen::MatrixXd X(2, 2);
  X << 1, 3, 1, 4;
  FitOptions options;
  EXPECT_EQ(fitModel(yi, vi, &X, options).status, FitStatus::tooFewStudies);  // RE: k > p
  options.method = Method::FE;
  const Fit exact = fitModel(yi, vi, &X, options);  // FE: k = p, a line through both
  ASSERT_EQ(exact.status, FitStatus::ok);
  EXPECT_NEAR(exact.beta[1], 0.4, 1e-12);
  // Compared without a tolerance: with k = p, a rounding remainder in the residual sum would fail
  // here.
  EXPECT_EQ(exact.QE, 0);
}

// Column 2 is twice column 1 plus the intercept, so it adds nothing: for i = 4 the row is 1, 23,
// 47, 0. The fit must equal the one on the matrix built without that column.
TEST(Fit, RedundantColumnsAreDroppedAndNamed) {
  Eigen::MatrixXd X(13, 4);
  for (int i = 0; i < 13; ++i) {
    const double latitude = 10 + 3 * i + (i % 3);
    X.row(i) << 1, latitude, 2 * latitude + 1, (i % 2);
  }
  Eigen::MatrixXd reduced(13, 3);
  reduced << X.col(0), X.col(1), X.col(3);
  const FitOptions options;
  const Fit fit = fitModel(kYi, kVi, &X, options);
  const Fit expected = fitModel(kYi, kVi, &reduced, options);
  // Unlike the other statuses apart from ok, rankDeficient still comes with usable results, so
  // callers have to test ok() and not compare the status with FitStatus::ok.
  EXPECT_EQ(fit.status, FitStatus::rankDeficient);
  EXPECT_TRUE(fit.ok());
  // The index counts columns of the X passed in. The coefficients are packed after the drop, so
  // fit.beta[2] belongs to the original column 3.
  EXPECT_EQ(fit.droppedColumns, std::vector<std::size_t>{2});
  ASSERT_EQ(fit.p, 3u);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(fit.beta[j], expected.beta[j], 1e-12);
  EXPECT_NEAR(fit.tau2, expected.tau2, 1e-12);
}

// One step cannot meet a threshold of 1e-12 on these data, and the unfinished estimate is not
// passed off as a result. With the same threshold 100 iterations are enough, so the limit alone
// causes the failure.
TEST(Fit, FisherScoringStopsAfterItsIterations) {
  FitOptions options;
  options.maxIterations = 1;
  options.threshold = 1e-12;
  const Fit fit = fitModel(kYi, kVi, nullptr, options);
  EXPECT_EQ(fit.status, FitStatus::notConverged);
  EXPECT_FALSE(fit.ok());
  options.maxIterations = 100;
  EXPECT_EQ(fitModel(kYi, kVi, nullptr, options).status, FitStatus::ok);
}

TEST(Fit, HomogeneousStudiesHaveNoHeterogeneity) {
  const std::vector<double> yi{0.5, 0.5, 0.5}, vi{0.1, 0.2, 0.3};
  for (Method method : kRandomEffects) {
    FitOptions options;
    options.method = method;
    const Fit fit = fitModel(yi, vi, nullptr, options);
    ASSERT_EQ(fit.status, FitStatus::ok) << name(method);
    EXPECT_EQ(fit.tau2, 0) << name(method);
    EXPECT_EQ(fit.I2, 0) << name(method);
    EXPECT_EQ(fit.H2, 1) << name(method);
    // Q below both quantiles: both limits at the search's lower end.
    const HeterogeneityIntervals ci = confint(fit);
    EXPECT_EQ(ci.tau2.lower, 0) << name(method);
    EXPECT_EQ(ci.tau2.upper, 0) << name(method);
  }
}

// Knapp-Hartung scales the variance by the weighted residual sum over its degrees of freedom,
// which is 0 here. The standard error vanishes, 0.5 / 0 gives infinity, the p-value is 0 and the
// interval shrinks to the estimate.
TEST(Fit, KnappHartungOnIdenticalEffectsHasNoSpread) {
  const std::vector<double> yi{0.5, 0.5, 0.5}, vi{0.1, 0.2, 0.3};
  FitOptions options;
  options.knappHartung = true;
  const Fit fit = fitModel(yi, vi, nullptr, options);
  ASSERT_EQ(fit.status, FitStatus::ok);
  EXPECT_EQ(fit.se[0], 0);
  EXPECT_EQ(fit.zval[0], INFINITY);
  EXPECT_EQ(fit.pval[0], 0);
  EXPECT_EQ(fit.ci_lb[0], 0.5);
  EXPECT_EQ(fit.I2, 0);
}

TEST(Fit, LocalMaximumOfTheLikelihoodGivesTau2Zero) {
  // ML's Fisher scoring from the Hedges start stops at a local maximum here;
  // the likelihood is higher at 0 (metafor's check; the values are in
  // tests/reference/expected/local-maximum.GEN.models.csv).
  const std::vector<double> yi{1.64, -0.89, 2.17}, vi{2.327, 0.133, 2.892};
  FitOptions options;
  options.method = Method::ML;
  const Fit fit = fitModel(yi, vi, nullptr, options);
  ASSERT_EQ(fit.status, FitStatus::ok);
  EXPECT_EQ(fit.tau2, 0);
  // Q stays above its lower quantile up to the end of the search.
  const HeterogeneityIntervals ci = confint(fit);
  // At tau2 = 100, Q is about 0.053, just above the 0.025 quantile of chi-square on 2 df, about
  // 0.051. The reported limit is therefore only where the search ended, which the flag tells the
  // caller.
  EXPECT_EQ(ci.tau2.upper, 100);
  EXPECT_TRUE(ci.upperAtSearchEnd);
  EXPECT_FALSE(ci.lowerAtSearchEnd);
  options.method = Method::REML;
  // REML keeps a large tau2 on the same data, so the zero above comes from the ML likelihood and
  // not from a lack of spread.
  EXPECT_GT(fitModel(yi, vi, nullptr, options).tau2, 2);
}

// 90 and 0.9 name the same level. The two-sided 90 % interval uses the normal quantile at 0.95,
// which is 1.645.
TEST(Fit, LevelAsPercentOrFraction) {
  FitOptions percent;
  percent.level = 90;
  FitOptions fraction;
  fraction.level = 0.9;
  const Fit a = fitModel(kYi, kVi, nullptr, percent), b = fitModel(kYi, kVi, nullptr, fraction);
  EXPECT_DOUBLE_EQ(a.ci_lb[0], b.ci_lb[0]);
  EXPECT_NEAR(a.ci_ub[0] - a.beta[0], 1.6448536269514722 * a.se[0], 1e-12);
}

// Estimates and limits of a ratio measure are exponentiated, but a standard error on the log scale
// has no such counterpart and becomes NaN. A difference measure such as MD passes through
// unchanged.
TEST(Fit, PredictionOnTheNaturalScale) {
  const Fit fit = fitModel(kYi, kVi, nullptr, FitOptions{});
  const Prediction log = predict(fit);
  const Prediction natural = transformed(log, Measure::RR);
  EXPECT_DOUBLE_EQ(natural.pred, std::exp(log.pred));
  EXPECT_DOUBLE_EQ(natural.pi_ub, std::exp(log.pi_ub));
  EXPECT_TRUE(std::isnan(natural.se));
  EXPECT_DOUBLE_EQ(transformed(log, Measure::MD).se, log.se);
  // The prediction interval adds tau2 to the variance of the mean, so it is wider whenever tau2 is
  // above 0.
  EXPECT_GT(log.pi_ub - log.pi_lb, log.ci_ub - log.ci_lb);
}

// Neither arm has an event, so the pooled risk ratio would be 0 / 0 and Peto's hypergeometric
// variance is 0. Both come back as invalidData.
TEST(MantelHaenszel, TablesWithoutEventsGiveNoEstimate) {
  StudyData data;
  data.ai = {0, 0};
  data.bi = {10, 12};
  data.ci = {0, 0};
  data.di = {11, 9};
  const Fit rr = fitMantelHaenszel(data, Measure::RR, FitOptions{});
  EXPECT_EQ(rr.status, FitStatus::invalidData);
  EXPECT_EQ(fitPeto(data, FitOptions{}).status, FitStatus::invalidData);
  EXPECT_EQ(fitMantelHaenszel(data, Measure::SMD, FitOptions{}).status, FitStatus::invalidData);
  data.ai = {-1, 0};
  EXPECT_EQ(fitMantelHaenszel(data, Measure::OR, FitOptions{}).status, FitStatus::invalidData);
}

}  // namespace
}  // namespace meta
