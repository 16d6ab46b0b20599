#include "meta/trimfill.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

#include "meta/fit_internal.h"
#include "meta/nan.h"

namespace meta {

double positiveRankSum(std::span<const double> yi, double beta) {
  // The distances |yi - beta| ranked, ties in order of position: the
  // studies at or below beta come in order of increasing distance from
  // position m - 1 down, those above it from m up, and a tie between the two
  // sides goes to the lower position, the one at or below. So each study
  // above beta has the rank of its place among those above plus the number
  // at or below whose distance does not exceed its own: a merge, no sort.
  const std::size_t k = yi.size();
  const auto m = static_cast<std::size_t>(
      std::partition_point(yi.begin(), yi.end(), [&](double y) { return !(y - beta > 0); }) -
      yi.begin());
  // Two merges without a branch a step, each on its own chain: one from the
  // smallest distance up for ranks 1 to k / 2, one from the largest down for
  // the rest (a tie there goes to the study above). A side that a merge has
  // used up offers an infinite distance (up) or a negative one (down). The
  // sum stays whole (below 2^64).
  const std::size_t above = k - m, half = k / 2;
  constexpr double kFar = std::numeric_limits<double>::infinity();
  std::uint64_t sum = 0;
  std::size_t upBelow = 0, upAbove = 0, downBelow = 0, downAbove = 0;
  const auto down = [&] {
    const bool belowLeft = downBelow < m, aboveLeft = downAbove < above;
    const double below = belowLeft ? std::abs(yi[belowLeft ? downBelow : 0] - beta) : -kFar;
    const double over = aboveLeft ? yi[aboveLeft ? k - 1 - downAbove : 0] - beta : -kFar;
    const bool take = over >= below;
    sum += (k - downBelow - downAbove) & -static_cast<std::uint64_t>(take);
    downAbove += take;
    downBelow += !take;
  };
  for (std::size_t step = 0; step < half; ++step) {
    const bool belowLeft = upBelow < m, aboveLeft = upAbove < above;
    const double below = belowLeft ? std::abs(yi[belowLeft ? m - 1 - upBelow : 0] - beta) : kFar;
    const double over = aboveLeft ? yi[aboveLeft ? m + upAbove : 0] - beta : kFar;
    const bool take = over < below;
    sum += (upBelow + upAbove + 1) & -static_cast<std::uint64_t>(take);
    upAbove += take;
    upBelow += !take;
    down();
  }
  if (k % 2 == 1) down();
  return static_cast<double>(sum);
}

std::string_view name(Side side) { return side == Side::left ? "left" : "right"; }

TrimFill trimfill(const Fit& fit) { return trimfill(fit, regtest(fit)); }

TrimFill trimfill(const Fit& fit, const RegressionTest& egger) {
  TrimFill out;
  if (!refittable(fit) || fit.p != 1 || !fit.intercept || fit.k < 3) return out;
  std::size_t k = fit.k;

  // The side: the sign of the slope on sqrt(vi), Egger's model.
  if (egger.status != QuestionStatus::ok) {
    out.status = egger.status == QuestionStatus::notConverged ? QuestionStatus::notConverged
                                                              : QuestionStatus::notAvailable;
    return out;
  }
  out.side = egger.slope < 0 ? Side::right : Side::left;
  double sign = out.side == Side::right ? -1 : 1;

  // The studies in increasing order of their (mirrored) effects. (The blocks
  // and the columns emptied free what the steps after them no longer need:
  // at 10^6 studies tens of megabytes.)
  std::vector<double> yi(k), vi(k);
  {
    std::vector<std::size_t> order(k);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return sign * fit.yi[a] < sign * fit.yi[b];
    });
    for (std::size_t r = 0; r < k; ++r) {
      yi[r] = sign * fit.yi[order[r]];
      vi[r] = fit.vi[order[r]];
    }
  }

  // The running sums of the sorted effects: each trimmed set's sum, added
  // in the order its refit would add it.
  std::vector<double> sumsBefore(k + 1);
  for (std::size_t r = 0; r < k; ++r) sumsBefore[r + 1] = sumsBefore[r] + yi[r];

  auto kd = static_cast<double>(k);
  long k0 = 0, previous = -1;
  double beta = kNaN;
  for (int iteration = 1; k0 != previous; ++iteration) {
    if (iteration > 100) {
      out.status = QuestionStatus::notConverged;
      return out;
    }
    previous = k0;
    auto kept = k - static_cast<std::size_t>(k0);
    // Only the estimate of the trimmed model is needed (fitModel's own
    // arithmetic without its copies); the fit handles fewer than two studies.
    FitStatus status = FitStatus::ok;
    if (kept >= 2) {
      const detail::InterceptEstimate trimmed = detail::interceptEstimate(
          std::span<const double>(yi.data(), kept), std::span<const double>(vi.data(), kept),
          fit.options, sumsBefore[kept]);
      status = trimmed.status;
      beta = trimmed.beta;
    } else {
      const Fit trimmed = fitModel(std::span<const double>(yi.data(), kept),
                                   std::span<const double>(vi.data(), kept), nullptr, fit.options);
      status = trimmed.ok() && trimmed.beta.size() == 1 ? FitStatus::ok : trimmed.status;
      if (status == FitStatus::ok) beta = trimmed.beta[0];
    }
    if (status != FitStatus::ok) {
      out.status = status == FitStatus::notConverged ? QuestionStatus::notConverged
                                                     : QuestionStatus::notAvailable;
      return out;
    }
    double positiveRanks = positiveRankSum(yi, beta);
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
  out.filledYi.reserve(out.k0);
  out.filledVi.reserve(out.k0);
  for (std::size_t r = k - out.k0; r < k; ++r) {
    // The mirror image about the trimmed estimate, on the original scale.
    out.filledYi.push_back(sign * (2 * beta - yi[r]));
    out.filledVi.push_back(vi[r]);
  }
  yi = {};
  vi = {};
  sumsBefore = {};
  // The studies and those filled in, each column allocated once.
  std::vector<double> allYi, allVi;
  allYi.reserve(k + out.k0);
  allVi.reserve(k + out.k0);
  allYi.assign(fit.yi.begin(), fit.yi.end());
  allVi.assign(fit.vi.begin(), fit.vi.end());
  allYi.insert(allYi.end(), out.filledYi.begin(), out.filledYi.end());
  allVi.insert(allVi.end(), out.filledVi.begin(), out.filledVi.end());
  out.estimate = pooled(fitModel(allYi, allVi, nullptr, fit.options));
  return out;
}

}  // namespace meta
