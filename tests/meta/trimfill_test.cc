#include "meta/trimfill.h"

#include <gtest/gtest.h>

#include "tests/support/reference_questions.h"

namespace zelvant::testing {
namespace {

void expectTrimFill(const meta::TrimFill& result, const ReferenceQuestions& expected,
                    const std::string& what) {
  ASSERT_EQ(result.status, meta::QuestionStatus::ok) << what;
  EXPECT_EQ(static_cast<double>(result.k0), expected.at("trim_and_fill", "all", "k0")) << what;
  EXPECT_EQ(result.side == meta::Side::left ? -1 : 1, expected.at("trim_and_fill", "all", "side"))
      << what;
  for (auto [actual, name] : {std::pair{result.estimate.estimate, "estimate"},
                              {result.estimate.se, "se"},
                              {result.estimate.ci_lb, "ci_lb"},
                              {result.estimate.ci_ub, "ci_ub"}}) {
    expectClose(actual, expected.at("trim_and_fill", "all", name), kProbabilityTolerance,
                what + " " + name);
  }
  ASSERT_EQ(result.filledYi.size(), result.k0);
  for (std::size_t j = 0; j < result.k0; ++j) {
    std::string id = std::to_string(j + 1);
    expectClose(result.filledYi[j], expected.at("filled", id, "yi"), kProbabilityTolerance,
                what + " filled yi " + id);
    expectClose(result.filledVi[j], expected.at("filled", id, "vi"), kValueTolerance,
                what + " filled vi " + id);
  }
}

TEST(TrimFill, AgreesWithTheReference) {
  std::vector<ReferenceCase> models = referenceModels();
  models.push_back({"many", "REML-z"});
  for (const ReferenceCase& model : models) {
    ReferenceQuestions expected = ReferenceQuestions::load(model.dataSet).forCase(model.model);
    expectTrimFill(meta::trimfill(fitReference(model)), expected,
                   model.dataSet + " " + model.model);
  }
}

TEST(TrimFill, NotAvailableWithModeratorsOrFewerThanThreeStudies) {
  std::vector<double> yi = {0.1, 0.4, 0.2, 0.8}, vi = {0.1, 0.2, 0.1, 0.3};
  Eigen::MatrixXd X(4, 2);
  X << 1, 1, 1, 2, 1, 3, 1, 5;
  EXPECT_EQ(meta::trimfill(meta::fitModel(yi, vi, &X, {})).status,
            meta::QuestionStatus::notAvailable);
  std::vector<double> two = {0.3, 0.5}, twoVariances = {0.1, 0.2};
  meta::TrimFill result = meta::trimfill(meta::fitModel(two, twoVariances, nullptr, {}));
  EXPECT_EQ(result.status, meta::QuestionStatus::notAvailable);
  EXPECT_TRUE(std::isnan(result.estimate.estimate));
}

}  // namespace
}  // namespace zelvant::testing
