// The design matrix of a meta-regression from moderator columns, as R's
// model.matrix(~ A + B) builds it with treatment contrasts: the intercept
// "intrcpt" first; a numeric column one term named as the column; a text
// column categorical, its levels in byte order, the first the reference, one
// indicator term "COLUMN=LEVEL" for each other level.
#pragma once

#include <Eigen/Core>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace meta {

struct Moderator {
  std::string name;
  bool numeric = true;
  std::vector<double> numbers;          // numeric: one value per study
  std::vector<std::string_view> texts;  // categorical: one level per study
};

enum class DesignStatus {
  ok,
  rankDeficient,  // a term is constant or a combination of the terms before it
  invalidData,    // columns of different lengths, or a number that is not finite
};

struct Design {
  DesignStatus status = DesignStatus::invalidData;
  Eigen::MatrixXd X;               // k x p, the intercept first
  std::vector<std::string> terms;  // p names
  // For a rank-deficient design: the terms that add nothing to the terms
  // before them (as R's lm() drops them), and the moderators they come from,
  // each once, in the order given.
  std::vector<std::string> redundantTerms;
  std::vector<std::string> redundantModerators;
};

// Collinearity as R's QR decomposition judges it: a column whose norm after
// projection on the columns before it falls below 1e-7 of its own norm.
Design buildDesign(std::span<const Moderator> moderators, std::size_t k);

}  // namespace meta
