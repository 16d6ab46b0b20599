/*
 * Builds every column of the design first, then tests each for collinearity and only reports the
 * redundant ones. The intercept, the numeric columns and the indicators go into parallel lists,
 * with `source` tying each term to its moderator. A Gram-Schmidt pass then decides which terms add
 * nothing. An early return leaves the status at its default, invalidData, with X still empty.
 */
#include "meta/design.h"

#include <algorithm>
#include <cmath>

namespace meta {
namespace {

// The columns 100000000, 100000001, 100000002 have norm 1.7e8 but only 1.4 left after the
// intercept, a ratio of 8e-9, so they count as constant.
constexpr double kTolerance = 1e-7;

}  // namespace

Design buildDesign(std::span<const Moderator> moderators, std::size_t k) {
  Design design;
  auto rows = static_cast<Eigen::Index>(k);
  std::vector<Eigen::VectorXd> columns;
  std::vector<std::size_t> source;  // the moderator of each term
  columns.push_back(Eigen::VectorXd::Ones(rows));
  design.terms.emplace_back("intrcpt");
  // One past the last moderator marks the intercept, which has no moderator of its own.
  source.push_back(moderators.size());
  for (std::size_t m = 0; m < moderators.size(); ++m) {
    const Moderator& moderator = moderators[m];
    if (moderator.numeric) {
      if (moderator.numbers.size() != k) return design;
      Eigen::VectorXd column(rows);
      for (std::size_t i = 0; i < k; ++i) {
        if (!std::isfinite(moderator.numbers[i])) return design;
        column[static_cast<Eigen::Index>(i)] = moderator.numbers[i];
      }
      columns.push_back(column);
      design.terms.push_back(moderator.name);
      source.push_back(m);
      continue;
    }
    if (moderator.texts.size() != k) return design;
    std::vector<std::string_view> levels(moderator.texts.begin(), moderator.texts.end());
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    // The term goes into redundantTerms but gets no column, so it appears in neither terms nor X.
    if (levels.size() < 2) {
      // One level: the column is constant, nothing but the intercept.
      design.redundantTerms.push_back(moderator.name);
      design.redundantModerators.push_back(moderator.name);
      continue;
    }
    // Starting at 1 leaves out the reference level: levels a, b, c give indicators for b and c
    // only.
    for (std::size_t l = 1; l < levels.size(); ++l) {
      Eigen::VectorXd column(rows);
      for (std::size_t i = 0; i < k; ++i) {
        column[static_cast<Eigen::Index>(i)] = moderator.texts[i] == levels[l] ? 1 : 0;
      }
      columns.push_back(column);
      design.terms.push_back(moderator.name + "=" + std::string(levels[l]));
      source.push_back(m);
    }
  }

  // Gram-Schmidt, twice over for its accuracy: each column less its
  // projection on the independent columns before it.
  std::vector<Eigen::VectorXd> basis;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    Eigen::VectorXd v = columns[c];
    double norm = v.norm();
    for (int pass = 0; pass < 2; ++pass) {
      for (const Eigen::VectorXd& q : basis) v -= q.dot(v) * q;
    }
    double left = v.norm();
    // The negated test also catches an all-zero column, whose norm of 0 the ratio could not judge.
    if (!(norm > 0) || left < kTolerance * norm) {
      design.redundantTerms.push_back(design.terms[c]);
      const std::string& owner =
          source[c] < moderators.size() ? moderators[source[c]].name : design.terms[c];
      if (std::find(design.redundantModerators.begin(), design.redundantModerators.end(), owner) ==
          design.redundantModerators.end()) {
        design.redundantModerators.push_back(owner);
      }
      continue;
    }
    basis.push_back(v / left);
  }
  // The moderators in the order given.
  std::vector<std::string> ordered;
  // One-level moderators were listed before the collinear ones, so the list is rebuilt in input
  // order; this also drops the intercept's name, which is no moderator's.
  for (const Moderator& moderator : moderators) {
    if (std::find(design.redundantModerators.begin(), design.redundantModerators.end(),
                  moderator.name) != design.redundantModerators.end()) {
      ordered.push_back(moderator.name);
    }
  }
  design.redundantModerators = ordered;

  // Redundant columns stay in X, so its columns keep matching terms one for one.
  design.X.resize(rows, static_cast<Eigen::Index>(columns.size()));
  for (std::size_t c = 0; c < columns.size(); ++c) {
    design.X.col(static_cast<Eigen::Index>(c)) = columns[c];
  }
  design.status = design.redundantTerms.empty() ? DesignStatus::ok : DesignStatus::rankDeficient;
  return design;
}

}  // namespace meta
