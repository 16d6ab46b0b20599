#include "meta/rank_correlation.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "meta/distributions.h"
#include "meta/refit.h"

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

template <typename Equal>
Ties tiesOf(const std::vector<std::size_t>& order, Equal equal) {
  Ties ties;
  std::size_t run = 1;
  for (std::size_t r = 1; r <= order.size(); ++r) {
    if (r < order.size() && equal(order[r - 1], order[r])) {
      ++run;
    } else {
      ties.add(static_cast<double>(run));
      run = 1;
    }
  }
  return ties;
}

// Sorts v[lo, hi) by value, counting the pairs out of order (strictly).
double mergeCount(std::vector<double>& v, std::vector<double>& scratch, std::size_t lo,
                  std::size_t hi) {
  if (hi - lo < 2) return 0;
  std::size_t mid = lo + (hi - lo) / 2;
  double swaps = mergeCount(v, scratch, lo, mid) + mergeCount(v, scratch, mid, hi);
  std::size_t a = lo, b = mid, out = lo;
  while (a < mid && b < hi) {
    if (v[b] < v[a]) {
      swaps += static_cast<double>(mid - a);
      scratch[out++] = v[b++];
    } else {
      scratch[out++] = v[a++];
    }
  }
  while (a < mid) scratch[out++] = v[a++];
  while (b < hi) scratch[out++] = v[b++];
  std::copy(scratch.begin() + static_cast<std::ptrdiff_t>(lo),
            scratch.begin() + static_cast<std::ptrdiff_t>(hi),
            v.begin() + static_cast<std::ptrdiff_t>(lo));
  return swaps;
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
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return x[a] < x[b] || (x[a] == x[b] && y[a] < y[b]);
  });
  Ties xTies = tiesOf(order, [&](std::size_t a, std::size_t b) { return x[a] == x[b]; });
  Ties jointTies =
      tiesOf(order, [&](std::size_t a, std::size_t b) { return x[a] == x[b] && y[a] == y[b]; });
  std::vector<double> ys(n), scratch(n);
  for (std::size_t r = 0; r < n; ++r) ys[r] = y[order[r]];
  double swaps = mergeCount(ys, scratch, 0, n);
  std::vector<std::size_t> sorted(n);
  std::iota(sorted.begin(), sorted.end(), std::size_t{0});
  Ties yTies = tiesOf(sorted, [&](std::size_t a, std::size_t b) { return ys[a] == ys[b]; });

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
