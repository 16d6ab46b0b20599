#include "meta/trimfill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "meta/fit_internal.h"
#include "meta/nan.h"
#include "meta/sort_keys.h"

namespace meta {

namespace {

// The steps of the merge that positiveRankSum walks, split into lanes that
// advance side by side: one lane's next compare waits for its last, so
// several lanes keep the processor busy where one would wait.
constexpr std::size_t kLanes = 12;
constexpr std::size_t kShortestLane = 64;

}  // namespace

double positiveRankSum(std::span<const double> yi, double beta) {
  // The distances |yi - beta| ranked, ties in order of position: the
  // studies at or below beta come in order of increasing distance from
  // position m - 1 down, those above it from m up, and a tie between the two
  // sides goes to the lower position, the one at or below. So the study j
  // places above beta (j from 0) has rank j + 1 plus the number at or below
  // whose distance does not exceed its own: a merge, no sort.
  const std::size_t k = yi.size();
  const auto m = static_cast<std::size_t>(
      std::partition_point(yi.begin(), yi.end(), [&](double y) { return !(y - beta > 0); }) -
      yi.begin());
  const std::size_t above = k - m;
  const auto triangle = [](std::uint64_t n) { return n * (n + 1) / 2; };
  if (above == 0) return 0;
  if (m == 0) return static_cast<double>(triangle(k));
  // The distance of the j-th above beta, over(j), and of the t-th at or
  // below it, below(t) (yi - beta <= 0, so |yi - beta| is beta - yi exactly).
  const double* const up = yi.data() + m;
  const double* const down = yi.data() + m - 1;
  const auto over = [&](std::size_t j) { return up[j] - beta; };
  const auto below = [&](std::size_t t) { return beta - down[-static_cast<std::ptrdiff_t>(t)]; };
  // The studies above every distance at or below (from place `near` on)
  // count all m; the merge of those before them with the distances at or
  // below ends on taking the last of them, and never runs out of either side.
  const double farthest = below(m - 1);
  std::size_t near = 0;
  for (std::size_t count = above; count > 0;) {
    const std::size_t half = count / 2;
    if (over(near + half) < farthest) {
      near += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  std::uint64_t sum =
      triangle(above) - triangle(near) + static_cast<std::uint64_t>(m) * (above - near);
  if (near == 0) return static_cast<double>(sum);
  std::size_t lastBelow = 0;  // the distances at or below not above over(near - 1)
  for (std::size_t count = m - 1; count > 0;) {
    const std::size_t half = count / 2;
    if (below(lastBelow + half) <= over(near - 1)) {
      lastBelow += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  const std::size_t steps = near + lastBelow;
  // Step d of the merge takes over(j) when over(j) < below(d - j), the study
  // above then having rank d + 1 among all. Each lane starts at its step d
  // at the j that a binary search finds (the first d steps took over(j) for
  // the j before the first one that below(d - 1 - j) does not exceed), and
  // every step adds the j it stands at to one sum S. A lane of n steps from
  // j0 that took t studies above has ranks adding up to t (d + n) + n j0 less
  // its part of S.
  const std::size_t lanes = steps >= kLanes * kShortestLane ? kLanes : 1;
  const std::size_t length = steps / lanes;
  const auto startOf = [&](std::size_t d) {
    std::size_t lo = d > m ? d - m : 0, hi = std::min(d, near);
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (over(mid) < below(d - 1 - mid)) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return lo;
  };
  std::size_t first[kLanes] = {}, j[kLanes] = {};
  std::uint64_t js = 0;  // S
  for (std::size_t l = 0; l < lanes; ++l) j[l] = first[l] = startOf(l * length);
  const auto step = [&](std::size_t l, std::size_t d) {
    js += j[l];
    j[l] += over(j[l]) < below(d - j[l]) ? 1 : 0;
  };
  if (lanes == kLanes) {
    for (std::size_t s = 0; s < length; ++s) {
      for (std::size_t l = 0; l < kLanes; ++l) step(l, l * length + s);
    }
  }
  for (std::size_t d = lanes == kLanes ? kLanes * length : 0; d < steps; ++d) step(lanes - 1, d);
  for (std::size_t l = 0; l < lanes; ++l) {
    const std::uint64_t d = l * length, n = l + 1 < lanes ? length : steps - d;
    sum += (j[l] - first[l]) * (d + n) + n * first[l];
  }
  sum -= js;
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

  // The studies in increasing order of their (mirrored) effects, equal ones
  // (+0 and -0 among them) in the order of the studies, as a stable sort
  // leaves them: the effects sorted by their keys in linear time, then each
  // run of equal effects by position. (The blocks and the columns emptied
  // free what the steps after them no longer need: at 10^6 studies tens of
  // megabytes.)
  std::vector<double> yi(k), vi(k);
  {
    struct Study {
      std::uint64_t key;
      std::size_t index;
    };
    std::vector<Study> order(k);
    for (std::size_t i = 0; i < k; ++i) order[i] = {detail::sortKey(sign * fit.yi[i]), i};
    detail::sortByKey(order);
    for (std::size_t r = 0, end = 0; r < k; r = end) {
      const double y = detail::fromSortKey(order[r].key);
      end = r + 1;
      while (end < k && detail::fromSortKey(order[end].key) == y) ++end;
      if (end - r > 1) {
        std::sort(order.begin() + static_cast<std::ptrdiff_t>(r),
                  order.begin() + static_cast<std::ptrdiff_t>(end),
                  [](const Study& a, const Study& b) { return a.index < b.index; });
      }
    }
    for (std::size_t r = 0; r < k; ++r) {
      yi[r] = detail::fromSortKey(order[r].key);
      vi[r] = fit.vi[order[r].index];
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
