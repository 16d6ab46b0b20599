#include "meta/cumulative.h"

#include <gtest/gtest.h>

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
