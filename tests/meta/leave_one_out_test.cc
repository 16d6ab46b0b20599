#include "meta/leave_one_out.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "tests/support/reference_questions.h"

namespace zelvant::testing {
namespace {

void expectRow(const meta::Pooled& row, const ReferenceQuestions& expected,
               const std::string& section, const std::string& id, const std::string& what) {
  auto near = [&](double actual, const char* name, double tolerance) {
    expectClose(actual, expected.at(section, id, name), tolerance, what + " " + name);
  };
  near(row.estimate, "estimate", kValueTolerance);
  near(row.se, "se", kValueTolerance);
  near(row.stat, "stat", kValueTolerance);
  near(row.pval, "pval", kProbabilityTolerance);
  near(row.ci_lb, "ci_lb", kValueTolerance);
  near(row.ci_ub, "ci_ub", kValueTolerance);
  near(row.tau2, "tau2", kValueTolerance);
  near(row.I2, "I2", kValueTolerance);
  near(row.H2, "H2", kValueTolerance);
  near(row.QE, "QE", kValueTolerance);
  near(row.QE_p, "QE_p", kProbabilityTolerance);
}

TEST(LeaveOneOut, AgreesWithTheReferenceOnEveryModel) {
  for (const ReferenceCase& model : referenceModels()) {
    ReferenceQuestions expected = ReferenceQuestions::load(model.dataSet).forCase(model.model);
    meta::LeaveOneOut result = meta::leaveOneOut(fitReference(model));
    ASSERT_EQ(result.status, meta::QuestionStatus::ok) << model.dataSet << " " << model.model;
    ASSERT_EQ(result.rows.size(), expected.rows("leave_one_out").size());
    for (std::size_t i = 0; i < result.rows.size(); ++i) {
      expectRow(result.rows[i], expected, "leave_one_out", std::to_string(i + 1),
                model.dataSet + " " + model.model + " without study " + std::to_string(i + 1));
    }
  }
}

// The rows come from running sums and power series of the weights (FE, DL,
// HS and HE directly; ML, REML and EB in each step of their Fisher scoring); they
// must be those of k refits, also where the sums are hard: a study that
// carries nearly all the weight, studies whose removal takes tau2 to 0 or
// moves it far, two identical studies, a deletion after which ML's scoring
// stops at a local maximum (tau2 0 by metafor's check), and enough studies
// that most steps lie within the series' reach.
TEST(LeaveOneOut, RunningSumsGiveTheRefitsOfHardData) {
  struct Data {
    const char* name;
    std::vector<double> yi, vi;
  };
  Data many{"sixty studies", {}, {}};
  for (int j = 0; j < 60; ++j) {
    many.yi.push_back(0.3 + 0.4 * std::sin(1.7 * j) + (j == 17 ? 1.5 : 0));
    many.vi.push_back(0.02 + 0.15 * (0.5 + 0.5 * std::cos(2.3 * j)));
  }
  const std::vector<Data> data = {
      many,
      {"ML at a local maximum without the last",
       {1.64, -0.89, 2.17, 0.4},
       {2.327, 0.133, 2.892, 0.5}},
      {"one study carries the weight", {0.1, 0.5, 0.4, 0.9, -0.2}, {1e-6, 0.2, 0.3, 0.25, 0.4}},
      {"tau2 falls to 0 without the outlier",
       {0.0, 0.02, -0.01, 0.01, 2.5},
       {0.04, 0.05, 0.03, 0.06, 0.05}},
      {"homogeneous: tau2 0 throughout", {0.3, 0.31, 0.29, 0.3}, {0.1, 0.2, 0.1, 0.3}},
      {"variances over six orders",
       {1.2, -0.4, 0.8, 0.05, 2.2, -1.5, 0.6},
       {1e-4, 2.0, 0.5, 1e-2, 30.0, 4.0, 0.2}},
      {"three studies, two alike", {0.5, 0.5, -0.3}, {0.1, 0.1, 0.2}},
  };
  for (const Data& set : data) {
    for (meta::Method method :
         {meta::Method::DL, meta::Method::FE, meta::Method::HS, meta::Method::HE, meta::Method::ML,
          meta::Method::REML, meta::Method::EB}) {
      for (bool knha : {false, true}) {
        meta::FitOptions options;
        options.method = method;
        options.knappHartung = knha;
        meta::Fit fit = meta::fitModel(set.yi, set.vi, nullptr, options);
        meta::LeaveOneOut fast = meta::leaveOneOut(fit);
        ASSERT_EQ(fast.rows.size(), set.yi.size()) << set.name;
        for (std::size_t i = 0; i < set.yi.size(); ++i) {
          std::vector<std::size_t> rows(set.yi.size());
          std::iota(rows.begin(), rows.end(), std::size_t{0});
          rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
          meta::Pooled slow = meta::pooled(meta::refit(fit, rows));
          // Fisher scoring carries the rounding of its sums through its steps:
          // where one study has 10^6 times the others' weight, tau2's last
          // digits after five steps differ with the order of summation.
          const bool closedForm = method == meta::Method::DL || method == meta::Method::FE ||
                                  method == meta::Method::HS || method == meta::Method::HE;
          const double tolerance = closedForm ? 1e-9 : 1e-7;
          std::string what = std::string(set.name) + " " + std::string(meta::name(method)) +
                             (knha ? " knha" : "") + " without " + std::to_string(i);
          for (auto [actual, reference, label] :
               {std::tuple{fast.rows[i].estimate, slow.estimate, "estimate"},
                {fast.rows[i].se, slow.se, "se"},
                {fast.rows[i].pval, slow.pval, "pval"},
                {fast.rows[i].ci_lb, slow.ci_lb, "ci_lb"},
                {fast.rows[i].tau2, slow.tau2, "tau2"},
                {fast.rows[i].I2, slow.I2, "I2"},
                {fast.rows[i].H2, slow.H2, "H2"},
                {fast.rows[i].QE, slow.QE, "QE"},
                {fast.rows[i].QE_p, slow.QE_p, "QE_p"}}) {
            expectClose(actual, reference, tolerance, what + " " + label);
          }
        }
      }
    }
  }
}

TEST(LeaveOneOut, NotAvailableWithModeratorsOrOneStudy) {
  std::vector<double> yi = {0.1, 0.4, 0.2, 0.8}, vi = {0.1, 0.2, 0.1, 0.3};
  Eigen::MatrixXd X(4, 2);
  X << 1, 1, 1, 2, 1, 3, 1, 5;
  meta::FitOptions options;
  EXPECT_EQ(meta::leaveOneOut(meta::fitModel(yi, vi, &X, options)).status,
            meta::QuestionStatus::notAvailable);
  std::vector<double> one = {0.3}, oneVariance = {0.1};
  meta::LeaveOneOut single = meta::leaveOneOut(meta::fitModel(one, oneVariance, nullptr, options));
  EXPECT_EQ(single.status, meta::QuestionStatus::notAvailable);
  EXPECT_TRUE(single.rows.empty());
}

}  // namespace
}  // namespace zelvant::testing
