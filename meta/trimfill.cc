#include "meta/trimfill.h"

#include <algorithm>
#include <numeric>

#include "meta/nan.h"

namespace meta {

std::string_view name(Side side) { return side == Side::left ? "left" : "right"; }

TrimFill trimfill(const Fit& fit) {
  TrimFill out;
  if (!refittable(fit) || fit.p != 1 || !fit.intercept || fit.k < 3) return out;
  std::size_t k = fit.k;

  // The side: the sign of the slope on sqrt(vi).
  Eigen::MatrixXd slope(static_cast<Eigen::Index>(k), 2);
  for (std::size_t j = 0; j < k; ++j) {
    slope(static_cast<Eigen::Index>(j), 0) = 1;
    slope(static_cast<Eigen::Index>(j), 1) = std::sqrt(fit.vi[j]);
  }
  Fit sideFit = fitModel(fit.yi, fit.vi, &slope, true, fit.options);
  if (sideFit.status != FitStatus::ok) {
    out.status = sideFit.status == FitStatus::notConverged ? QuestionStatus::notConverged
                                                           : QuestionStatus::notAvailable;
    return out;
  }
  out.side = sideFit.beta[1] < 0 ? Side::right : Side::left;
  double sign = out.side == Side::right ? -1 : 1;

  // The studies in increasing order of their (mirrored) effects.
  std::vector<std::size_t> order(k);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return sign * fit.yi[a] < sign * fit.yi[b];
  });
  std::vector<double> yi(k), vi(k);
  for (std::size_t r = 0; r < k; ++r) {
    yi[r] = sign * fit.yi[order[r]];
    vi[r] = fit.vi[order[r]];
  }

  auto kd = static_cast<double>(k);
  long k0 = 0, previous = -1;
  double beta = kNaN;
  std::vector<std::size_t> byDistance(k);
  std::vector<double> centred(k);
  for (int iteration = 1; k0 != previous; ++iteration) {
    if (iteration > 100) {
      out.status = QuestionStatus::notConverged;
      return out;
    }
    previous = k0;
    auto kept = k - static_cast<std::size_t>(k0);
    Fit trimmed = fitModel(std::span<const double>(yi.data(), kept),
                           std::span<const double>(vi.data(), kept), nullptr, fit.options);
    if (!trimmed.ok()) {
      out.status = trimmed.status == FitStatus::notConverged ? QuestionStatus::notConverged
                                                             : QuestionStatus::notAvailable;
      return out;
    }
    beta = trimmed.beta[0];
    for (std::size_t r = 0; r < k; ++r) centred[r] = yi[r] - beta;
    // Ranks of the distances, ties in order of position.
    std::iota(byDistance.begin(), byDistance.end(), std::size_t{0});
    std::stable_sort(byDistance.begin(), byDistance.end(), [&](std::size_t a, std::size_t b) {
      return std::abs(centred[a]) < std::abs(centred[b]);
    });
    double positiveRanks = 0;
    for (std::size_t rank = 0; rank < k; ++rank) {
      if (centred[byDistance[rank]] > 0) positiveRanks += static_cast<double>(rank + 1);
    }
    double l0 = (4 * positiveRanks - kd * (kd + 1)) / (2 * kd - 1);
    double varSr = (kd * (kd + 1) * (2 * kd + 1) + 10 * l0 * l0 * l0 + 27 * l0 * l0 + 17 * l0 -
                    18 * kd * l0 * l0 - 18 * kd * l0 + 6 * kd * kd * l0) /
                   24;
    out.se_k0 = std::max(0.0, 4 * std::sqrt(varSr) / (2 * kd - 1));
    k0 = std::max(0L, std::lround(l0));
    // R rounds halves to even.
    if (std::abs(l0 - std::trunc(l0)) == 0.5) k0 = std::max(0L, 2 * std::lround(l0 / 2));
    if (k0 >= static_cast<long>(k)) return out;  // nothing would be left to trim to
  }
  out.status = QuestionStatus::ok;
  out.k0 = static_cast<std::size_t>(k0);
  if (k0 == 0) {
    out.estimate = pooled(fit);
    return out;
  }
  std::vector<double> allYi(fit.yi), allVi(fit.vi);
  for (std::size_t r = k - out.k0; r < k; ++r) {
    // The mirror image about the trimmed estimate, on the original scale.
    double filled = sign * (2 * beta - yi[r]);
    out.filledYi.push_back(filled);
    out.filledVi.push_back(vi[r]);
    allYi.push_back(filled);
    allVi.push_back(vi[r]);
  }
  out.estimate = pooled(fitModel(allYi, allVi, nullptr, fit.options));
  return out;
}

}  // namespace meta
