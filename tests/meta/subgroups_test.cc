/*
 * Checks the pooling of studies by group and the test between the groups. The first test turns a
 * text column into group indices, passes them with a fitted model to meta::subgroups, and compares
 * each group's row and then the between-group test with stored reference values. The second uses
 * small made-up data for the edges: one group, a group of one study, and an index out of range.
 * Group indices count from 0 and follow the order of the sorted levels, on which the lookups by
 * level name rely.
 */
#include "meta/subgroups.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/reference_questions.h"

namespace zelvant::testing {
namespace {

// A text grouping (bcg's allocation, hackshaw1998's design) and numeric ones
// as their texts (bcg's latitude, with groups of one study; molloy2014's
// quality), levels in byte order.
TEST(Subgroups, AgreesWithTheReference) {
  const std::vector<std::pair<std::string, std::string>> groupings = {
      {"bcg", "alloc"}, {"bcg", "ablat"}, {"hackshaw1998", "design"}, {"molloy2014", "quality"}};
  for (const ReferenceCase& model : referenceModels()) {
    for (const auto& [dataSet, column] : groupings) {
      if (dataSet != model.dataSet) continue;
      std::string caseName = model.model + "-" + column, what = dataSet + " " + caseName;
      ReferenceQuestions expected = ReferenceQuestions::load(dataSet).forCase(caseName);
      std::vector<std::string> texts = dataColumn(dataSet, column), levels = texts;
      std::sort(levels.begin(), levels.end());
      levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
      // Stops the test on a difference, since the levels serve below as the row names of the
      // reference.
      ASSERT_EQ(levels, expected.rows("subgroups")) << what;
      std::vector<std::size_t> group;
      group.reserve(texts.size());
      for (const std::string& text : texts) {
        // The position of the text among the sorted levels is its group: texts b, a, b give levels
        // a, b and groups 1, 0, 1. The text is always found, as the levels were made from the same
        // texts.
        group.push_back(static_cast<std::size_t>(
            std::lower_bound(levels.begin(), levels.end(), text) - levels.begin()));
      }
      meta::Subgroups result = meta::subgroups(fitReference(model), group, levels.size());
      ASSERT_EQ(result.status, meta::QuestionStatus::ok) << what;
      for (std::size_t g = 0; g < levels.size(); ++g) {
        const meta::Pooled& row = result.groups[g];
        std::string level = what + " " + levels[g];
        EXPECT_EQ(static_cast<double>(row.k), expected.at("subgroups", levels[g], "k")) << level;
        for (auto [actual, name, tolerance] :
             {std::tuple{row.estimate, "estimate", kValueTolerance},
              {row.se, "se", kValueTolerance},
              {row.stat, "stat", kValueTolerance},
              {row.pval, "pval", kProbabilityTolerance},
              {row.ci_lb, "ci_lb", kValueTolerance},
              {row.ci_ub, "ci_ub", kValueTolerance},
              {row.tau2, "tau2", kValueTolerance},
              {row.I2, "I2", kValueTolerance},
              {row.QE, "QE", kValueTolerance},
              {row.QE_p, "QE_p", kProbabilityTolerance}}) {
          expectClose(actual, expected.at("subgroups", levels[g], name), tolerance,
                      level + " " + name);
        }
        // The reference's common-effect model has no prediction interval:
        // it is the confidence interval.
        for (auto [actual, name, ci] :
             {std::tuple{row.pi_lb, "pi_lb", row.ci_lb}, {row.pi_ub, "pi_ub", row.ci_ub}}) {
          // An absent value is allowed only for these two limits; for the quantities above, at is
          // used instead of value.
          std::optional<double> reference = expected.value("subgroups", levels[g], name);
          expectClose(actual, reference ? *reference : ci, kValueTolerance, level + " " + name);
        }
      }
      expectClose(result.Q, expected.at("subgroup_test", "all", "Q"), kValueTolerance, what + " Q");
      // The degrees of freedom are a whole number, so no tolerance is given.
      expectClose(result.df, expected.at("subgroup_test", "all", "df"), 0, what + " df");
      expectClose(result.pval, expected.at("subgroup_test", "all", "pval"), kProbabilityTolerance,
                  what + " pval");
    }
  }
}

TEST(Subgroups, OneGroupHasNoTestAndAGroupOfOneIsItsStudy) {
  std::vector<double> yi = {0.1, 0.4, 0.2, 0.9}, vi = {0.1, 0.2, 0.1, 0.04};
  meta::FitOptions options;
  // Asked for so that the group of one study can show that it does not follow: its test is z
  // below, as a single study leaves no degrees of freedom for a t test.
  options.knappHartung = true;
  meta::Fit fit = meta::fitModel(yi, vi, nullptr, options);
  std::vector<std::size_t> same = {0, 0, 0, 0};
  meta::Subgroups one = meta::subgroups(fit, same, 1);
  EXPECT_EQ(one.status, meta::QuestionStatus::ok);
  // With one group there is nothing to compare, so Q and its p-value are NaN while the status
  // stays ok: the group itself is still pooled.
  EXPECT_TRUE(std::isnan(one.Q));
  EXPECT_TRUE(std::isnan(one.pval));
  std::vector<std::size_t> apart = {0, 0, 0, 1};
  meta::Subgroups two = meta::subgroups(fit, apart, 2);
  const meta::Pooled& single = two.groups[1];
  EXPECT_EQ(single.k, 1u);
  EXPECT_EQ(single.estimate, 0.9);
  // The root of the study's own variance, 0.04; tau2 is 0 and adds nothing to it.
  EXPECT_DOUBLE_EQ(single.se, 0.2);
  EXPECT_EQ(single.test, meta::Test::z);
  EXPECT_EQ(single.tau2, 0);
  EXPECT_EQ(single.QE_p, 1);
  // Two groups less one.
  EXPECT_EQ(two.df, 1);
  // With two groups the valid indices are 0 and 1, so 2 is the first one past the end; the whole
  // question is then not available.
  std::vector<std::size_t> outOfRange = {0, 0, 0, 2};
  EXPECT_EQ(meta::subgroups(fit, outOfRange, 2).status, meta::QuestionStatus::notAvailable);
}

}  // namespace
}  // namespace zelvant::testing
