#include "meta/cumulative.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/reference_questions.h"

namespace zelvant::testing {
namespace {

// In the order of the reference (bcg by year, hackshaw1998 by year with ties
// in the order of the data, molloy2014 by mean age).
TEST(Cumulative, AgreesWithTheReference) {
  for (const ReferenceCase& model : referenceModels()) {
    ReferenceQuestions expected = ReferenceQuestions::load(model.dataSet).forCase(model.model);
    std::vector<std::string> rows = expected.rows("cumulative");
    std::vector<std::size_t> order;
    order.reserve(rows.size());
    for (const std::string& row : rows) {
      order.push_back(static_cast<std::size_t>(expected.at("cumulative", row, "study")) - 1);
    }
    meta::Cumulative result = meta::cumul(fitReference(model), order);
    std::string what = model.dataSet + " " + model.model;
    ASSERT_EQ(result.status, meta::QuestionStatus::ok) << what;
    ASSERT_EQ(result.rows.size(), rows.size()) << what;
    EXPECT_EQ(result.order, order) << what;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const meta::Pooled& row = result.rows[r];
      std::string step = what + " step " + rows[r];
      for (auto [actual, name, tolerance] : {std::tuple{row.estimate, "estimate", kValueTolerance},
                                             {row.se, "se", kValueTolerance},
                                             {row.stat, "stat", kValueTolerance},
                                             {row.pval, "pval", kProbabilityTolerance},
                                             {row.ci_lb, "ci_lb", kValueTolerance},
                                             {row.ci_ub, "ci_ub", kValueTolerance},
                                             {row.tau2, "tau2", kValueTolerance},
                                             {row.I2, "I2", kValueTolerance},
                                             {row.H2, "H2", kValueTolerance},
                                             {row.QE, "QE", kValueTolerance},
                                             {row.QE_p, "QE_p", kProbabilityTolerance}}) {
        expectClose(actual, expected.at("cumulative", rows[r], name), tolerance, step + " " + name);
      }
    }
  }
}

// The rows come from running sums and power series whose centre follows
// tau2 (FE and DL directly; ML, REML and EB in each step of their Fisher
// scoring); they must be those of k refits: on studies whose tau2 jumps as
// they come in, one of tiny variance arriving late, nearly equal effects, a
// prefix where ML's scoring stops at a local maximum, and 300 studies in an
// order of growing variance.
TEST(Cumulative, RunningSumsGiveTheRefits) {
  struct Data {
    const char* name;
    std::vector<double> yi, vi;
  };
  std::vector<Data> data = {
      {"tau2 jumps",
       {0.0, 0.02, 2.5, -0.01, 0.01, -1.8, 0.3},
       {0.04, 0.05, 0.05, 0.03, 0.06, 0.1, 0.2}},
      {"a study of tiny variance late", {0.5, 0.4, 0.9, -0.2, 0.1}, {0.2, 0.3, 0.25, 0.4, 1e-6}},
      {"nearly equal effects", {0.3, 0.3, 0.30000001, 0.3}, {0.1, 0.2, 0.1, 0.3}},
      {"ML at a local maximum on three", {1.64, -0.89, 2.17, 0.4}, {2.327, 0.133, 2.892, 0.5}},
  };
  Data many{"300 studies", {}, {}};
  for (int i = 0; i < 300; ++i) {
    many.vi.push_back(0.01 + 0.002 * i);
    many.yi.push_back(0.3 + std::sin(1.7 * i) * std::sqrt(0.05 + many.vi.back()));
  }
  data.push_back(many);
  for (const Data& set : data) {
    for (meta::Method method : {meta::Method::DL, meta::Method::FE, meta::Method::ML,
                                meta::Method::REML, meta::Method::EB}) {
      for (bool knha : {false, true}) {
        meta::FitOptions options;
        options.method = method;
        options.knappHartung = knha;
        meta::Fit fit = meta::fitModel(set.yi, set.vi, nullptr, options);
        meta::Cumulative fast = meta::cumul(fit, {});
        ASSERT_EQ(fast.rows.size(), set.yi.size()) << set.name;
        std::vector<std::size_t> rows;
        for (std::size_t r = 0; r < set.yi.size(); ++r) {
          rows.push_back(r);
          meta::Pooled slow = meta::pooled(meta::refit(fit, rows));
          std::string what = std::string(set.name) + " " + std::string(meta::name(method)) +
                             (knha ? " knha" : "") + " step " + std::to_string(r + 1);
          const meta::Pooled& row = fast.rows[r];
          // Fisher scoring carries its sums' rounding through its steps (see
          // leave_one_out_test.cc).
          const double tolerance =
              method == meta::Method::DL || method == meta::Method::FE ? 1e-9 : 1e-7;
          for (auto [actual, reference, label] :
               {std::tuple{row.estimate, slow.estimate, "estimate"},
                {row.se, slow.se, "se"},
                {row.pval, slow.pval, "pval"},
                {row.ci_ub, slow.ci_ub, "ci_ub"},
                {row.tau2, slow.tau2, "tau2"},
                {row.I2, slow.I2, "I2"},
                {row.H2, slow.H2, "H2"},
                {row.QE, slow.QE, "QE"},
                {row.QE_p, slow.QE_p, "QE_p"}}) {
            expectClose(actual, reference, tolerance, what + " " + label);
          }
        }
      }
    }
  }
}

TEST(Cumulative, RefusesAnOrderThatIsNoPermutation) {
  std::vector<double> yi = {0.1, 0.4, 0.2}, vi = {0.1, 0.2, 0.1};
  meta::Fit fit = meta::fitModel(yi, vi, nullptr, {});
  const std::vector<std::vector<std::size_t>> orders = {{0, 1}, {0, 1, 1}, {0, 1, 3}};
  for (const auto& order : orders) {
    EXPECT_EQ(meta::cumul(fit, order).status, meta::QuestionStatus::notAvailable);
  }
  meta::Cumulative given = meta::cumul(fit, {});
  EXPECT_EQ(given.order, (std::vector<std::size_t>{0, 1, 2}));
}

}  // namespace
}  // namespace zelvant::testing
