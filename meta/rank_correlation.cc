#include "meta/rank_correlation.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "meta/distributions.h"
#include "meta/refit.h"
#include "meta/sort_keys.h"

namespace meta {
namespace {

// The ties of a sorted sequence: sum t (t - 1) / 2, sum t (t - 1) (t - 2) and
// sum t (t - 1) (2 t + 5) over the groups of t equal values.
struct Ties {
  double pairs = 0, triples = 0, variance = 0;
  bool any = false;
  void add(double t) {
    if (t < 2) return;
    any = true;
    pairs += t * (t - 1) / 2;
    triples += t * (t - 1) * (t - 2);
    variance += t * (t - 1) * (2 * t + 5);
  }
};

// Sorts each block of kBlock values of v by insertion, which moves each value
// past every earlier one that is larger: the pairs out of order (strictly)
// within the blocks.
constexpr std::size_t kBlock = 32;

std::uint64_t sortBlocks(std::span<double> v) {
  std::uint64_t moves = 0;
  for (std::size_t lo = 0; lo < v.size(); lo += kBlock) {
    const std::size_t hi = std::min(v.size(), lo + kBlock);
    for (std::size_t i = lo + 1; i < hi; ++i) {
      const double value = v[i];
      std::size_t j = i;
      for (; j > lo && value < v[j - 1]; --j) v[j] = v[j - 1];
      v[j] = value;
      moves += i - j;
    }
  }
  return moves;
}

// The merge of two sorted runs runs in lanes side by side, each started
// where a binary search puts it, so that the compares of one lane, which
// wait for each other, overlap those of the others (as trim-and-fill's rank
// sums do).
constexpr std::size_t kLanes = 12;
constexpr std::size_t kShortestLane = 32;

// The steps of the merge of the sorted runs left and right (ties: left
// first) before either side runs out: until the last of left is placed
// (after the values of right below it) or the last of right (after those of
// left not above it). Step d takes left[a] or right[d - a].
std::size_t stepsBeforeEitherEnds(std::span<const double> left, std::span<const double> right) {
  const auto rightBelowLast =
      std::lower_bound(right.begin(), right.end(), left.back()) - right.begin();
  const auto leftUpToLast = std::upper_bound(left.begin(), left.end(), right.back()) - left.begin();
  return std::min(left.size() + static_cast<std::size_t>(rightBelowLast),
                  right.size() + static_cast<std::size_t>(leftUpToLast));
}

// The pairs out of order between left and right once merged: each step adds
// the a it stands at to a sum S; the steps that took from left stood at
// a = 0, 1, ..., taken - 1, and each of the others found the values of left
// from a on above its own. So they are (steps - taken) |left| +
// taken (taken - 1) / 2, which this gives, less S; the side left over adds
// none.
std::uint64_t pairsBefore(std::size_t steps, std::size_t taken, std::size_t leftSize) {
  return static_cast<std::uint64_t>(steps - taken) * leftSize +
         static_cast<std::uint64_t>(taken) * (taken - 1) / 2;
}

// One step of a merge: out[d] from left[a] or right[d - a], S += a.
inline void mergeStep(const double* left, const double* right, double* out, std::size_t d,
                      std::size_t& a, std::uint64_t& sum) {
  const double fromLeft = left[a], fromRight = right[d - a];
  const bool takeRight = fromRight < fromLeft;
  out[d] = takeRight ? fromRight : fromLeft;
  sum += a;
  a += takeRight ? 0 : 1;
}

// Copies what is left of either side after `steps` steps that took `taken`
// values of left.
void copyRest(std::span<const double> left, std::span<const double> right, double* out,
              std::size_t steps, std::size_t taken) {
  std::copy(left.begin() + static_cast<std::ptrdiff_t>(taken), left.end(), out + steps);
  std::copy(right.begin() + static_cast<std::ptrdiff_t>(steps - taken), right.end(),
            out + steps + (left.size() - taken));
}

// The first `steps` steps of the merge of left and right into out in Lanes
// lanes of equal length (the last takes the rest), each started at the
// values of left among the first d placed (left[j] is when it does not
// exceed right[d - 1 - j]). Adds to S; gives the values of left taken.
template <std::size_t Lanes>
std::size_t mergeInLanes(std::span<const double> left, std::span<const double> right, double* out,
                         std::size_t steps, std::uint64_t& sum) {
  const std::size_t nl = left.size(), nr = right.size();
  const auto leftBefore = [&](std::size_t d) {
    std::size_t lo = d > nr ? d - nr : 0, hi = std::min(d, nl);
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (left[mid] <= right[d - 1 - mid]) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return lo;
  };
  const std::size_t length = steps / Lanes;
  std::size_t a[Lanes] = {};
  for (std::size_t l = 1; l < Lanes; ++l) a[l] = leftBefore(l * length);
  for (std::size_t s = 0; s < length; ++s) {
    for (std::size_t l = 0; l < Lanes; ++l) {
      mergeStep(left.data(), right.data(), out, l * length + s, a[l], sum);
    }
  }
  for (std::size_t d = Lanes * length; d < steps; ++d) {
    mergeStep(left.data(), right.data(), out, d, a[Lanes - 1], sum);
  }
  return a[Lanes - 1];
}

// Merges the sorted runs left and right into out (ties: left first), and
// gives the pairs out of order (strictly) between them: for each value of
// right, those of left that are larger. A long merge runs in kLanes lanes, a
// shorter one in four.
std::uint64_t mergeCount(std::span<const double> left, std::span<const double> right, double* out) {
  if (left.empty() || right.empty()) {
    std::copy(left.begin(), left.end(), out);
    std::copy(right.begin(), right.end(), out);
    return 0;
  }
  const std::size_t steps = stepsBeforeEitherEnds(left, right);
  std::uint64_t sum = 0;
  const std::size_t taken =
      steps >= kLanes * kShortestLane ? mergeInLanes<kLanes>(left, right, out, steps, sum)
      : steps >= 4 * kShortestLane    ? mergeInLanes<4>(left, right, out, steps, sum)
                                      : mergeInLanes<1>(left, right, out, steps, sum);
  copyRest(left, right, out, steps, taken);
  return pairsBefore(steps, taken, left.size()) - sum;
}

// The same for kLanes merges side by side, each of two runs of `width`: the
// runs at src + l 2 width and after it into dst + l 2 width.
std::uint64_t mergeCountSideBySide(const double* src, double* dst, std::size_t width) {
  const std::size_t both = 2 * width;
  std::size_t steps[kLanes] = {}, a[kLanes] = {};
  std::size_t fewest = both;
  for (std::size_t l = 0; l < kLanes; ++l) {
    steps[l] = stepsBeforeEitherEnds(std::span<const double>(src + l * both, width),
                                     std::span<const double>(src + l * both + width, width));
    fewest = std::min(fewest, steps[l]);
  }
  std::uint64_t sum = 0;
  for (std::size_t s = 0; s < fewest; ++s) {
    for (std::size_t l = 0; l < kLanes; ++l) {
      mergeStep(src + l * both, src + l * both + width, dst + l * both, s, a[l], sum);
    }
  }
  std::uint64_t count = 0;
  for (std::size_t l = 0; l < kLanes; ++l) {
    for (std::size_t s = fewest; s < steps[l]; ++s) {
      mergeStep(src + l * both, src + l * both + width, dst + l * both, s, a[l], sum);
    }
    copyRest(std::span<const double>(src + l * both, width),
             std::span<const double>(src + l * both + width, width), dst + l * both, steps[l],
             a[l]);
    count += pairsBefore(steps[l], a[l], width);
  }
  return count - sum;
}

// Sorts v, giving the pairs out of order (strictly): blocks by insertion,
// then merges of runs twice as long each round, between v and scratch; short
// merges kLanes side by side, long ones each in kLanes lanes.
std::uint64_t sortCount(std::vector<double>& v, std::vector<double>& scratch) {
  const std::size_t n = v.size();
  std::uint64_t count = sortBlocks(v);
  scratch.resize(n);
  for (std::size_t width = kBlock; width < n; width *= 2) {
    std::size_t lo = 0;
    if (2 * width < kLanes * kShortestLane) {
      for (; lo + kLanes * 2 * width <= n; lo += kLanes * 2 * width) {
        count += mergeCountSideBySide(v.data() + lo, scratch.data() + lo, width);
      }
    }
    for (; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(n, lo + width), hi = std::min(n, lo + 2 * width);
      count += mergeCount(std::span<const double>(v.data() + lo, mid - lo),
                          std::span<const double>(v.data() + mid, hi - mid), scratch.data() + lo);
    }
    v.swap(scratch);
  }
  return count;
}

}  // namespace

double kendallCdf(double q, std::size_t n) {
  double total = static_cast<double>(n) * static_cast<double>(n - 1) / 2;
  if (q < 0) return 0;
  if (q >= total) return 1;
  auto top = static_cast<std::size_t>(q);
  // f[j] = P(T = j) for the first m pairs; f_m(j) = (1/m) sum_{i<m} f_{m-1}(j - i).
  std::vector<double> f(top + 1, 0.0), prefix(top + 2, 0.0);
  f[0] = 1;
  for (std::size_t m = 2; m <= n; ++m) {
    prefix[0] = 0;
    for (std::size_t j = 0; j <= top; ++j) prefix[j + 1] = prefix[j] + f[j];
    double inverse = 1 / static_cast<double>(m);
    for (std::size_t j = 0; j <= top; ++j) {
      std::size_t from = j + 1 >= m ? j + 1 - m : 0;
      f[j] = (prefix[j + 1] - prefix[from]) * inverse;
    }
  }
  double sum = 0;
  for (double value : f) sum += value;
  return std::min(1.0, sum);
}

KendallTau kendall(std::span<const double> x, std::span<const double> y) {
  KendallTau out;
  std::size_t n = x.size();
  if (n < 2 || y.size() != n) return out;
  // The pairs in increasing order of x, then of y: sorted by the keys of x
  // in linear time, then each run of equal x by y.
  struct Pair {
    std::uint64_t key;
    double y;
  };
  std::vector<Pair> pairs(n);
  for (std::size_t i = 0; i < n; ++i) pairs[i] = {detail::sortKey(x[i]), y[i]};
  detail::sortByKey(pairs);
  Ties xTies, jointTies, yTies;
  std::vector<double> ys(n), scratch;
  for (std::size_t r = 0, end = 0; r < n; r = end) {
    const double value = detail::fromSortKey(pairs[r].key);
    end = r + 1;
    while (end < n && detail::fromSortKey(pairs[end].key) == value) ++end;
    xTies.add(static_cast<double>(end - r));
    if (end - r > 1) {
      std::sort(pairs.begin() + static_cast<std::ptrdiff_t>(r),
                pairs.begin() + static_cast<std::ptrdiff_t>(end),
                [](const Pair& p, const Pair& q) { return p.y < q.y; });
    }
    for (std::size_t t = r; t < end;) {
      std::size_t tie = t + 1;
      while (tie < end && pairs[tie].y == pairs[t].y) ++tie;
      jointTies.add(static_cast<double>(tie - t));
      t = tie;
    }
  }
  for (std::size_t r = 0; r < n; ++r) ys[r] = pairs[r].y;
  pairs = {};
  const double swaps = static_cast<double>(sortCount(ys, scratch));
  for (std::size_t r = 0, end = 0; r < n; r = end) {
    end = r + 1;
    while (end < n && ys[end] == ys[r]) ++end;
    yTies.add(static_cast<double>(end - r));
  }

  auto nd = static_cast<double>(n);
  double t0 = nd * (nd - 1) / 2;
  // Concordant less discordant pairs.
  double s = t0 - xTies.pairs - yTies.pairs + jointTies.pairs - 2 * swaps;
  double denominator = std::sqrt((t0 - xTies.pairs) * (t0 - yTies.pairs));
  if (!(denominator > 0)) return out;
  out.tau = s / denominator;

  if (!xTies.any && !yTies.any && n <= kExactLimit) {
    out.exact = true;
    // T, the concordant pairs, from tau; the smaller tail: P(T >= q) is
    // P(T <= t0 - q) by symmetry, summed without the cancellation of 1 - P(T < q).
    double q = std::round((out.tau + 1) * nd * (nd - 1) / 4);
    double p = q > t0 / 2 ? kendallCdf(t0 - q, n) : kendallCdf(q, n);
    out.pval = std::min(2 * p, 1.0);
    return out;
  }
  double v0 = nd * (nd - 1) * (2 * nd + 5);
  double varS = (v0 - xTies.variance - yTies.variance) / 18 +
                (2 * xTies.pairs) * (2 * yTies.pairs) / (2 * nd * (nd - 1)) +
                xTies.triples * yTies.triples / (9 * nd * (nd - 1) * (nd - 2));
  double z = s / std::sqrt(varS);
  out.pval = 2 * std::min(normalCdf(z), normalCdf(-z));
  return out;
}

RankTest ranktest(const Fit& fit) {
  RankTest out;
  std::size_t k = fit.yi.size();
  if (k < 3 || fit.vi.size() != k || !positiveVariances(fit.vi)) return out;
  double sw = 0, swy = 0;
  for (std::size_t j = 0; j < k; ++j) {
    sw += 1 / fit.vi[j];
    swy += fit.yi[j] / fit.vi[j];
  }
  double theta = swy / sw, vb = 1 / sw;
  std::vector<double> standardized(k);
  for (std::size_t j = 0; j < k; ++j) {
    standardized[j] = (fit.yi[j] - theta) / std::sqrt(fit.vi[j] - vb);
  }
  out.result = kendall(standardized, fit.vi);
  out.status = std::isnan(out.result.pval) ? QuestionStatus::notAvailable : QuestionStatus::ok;
  return out;
}

}  // namespace meta
