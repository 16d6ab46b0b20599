#include "meta/cumulative.h"

#include <numeric>

namespace meta {

Cumulative cumul(const Fit& fit, std::span<const std::size_t> order) {
  Cumulative out;
  if (!refittable(fit) || fit.p != 1 || !fit.intercept || fit.k < 1) return out;
  if (order.empty()) {
    out.order.resize(fit.k);
    std::iota(out.order.begin(), out.order.end(), std::size_t{0});
  } else {
    std::vector<bool> seen(fit.k, false);
    if (order.size() != fit.k) return out;
    for (std::size_t i : order) {
      if (i >= fit.k || seen[i]) return out;
      seen[i] = true;
    }
    out.order.assign(order.begin(), order.end());
  }
  out.status = QuestionStatus::ok;
  out.rows.reserve(fit.k);
  for (std::size_t r = 1; r <= fit.k; ++r) {
    out.rows.push_back(pooled(refit(fit, std::span<const std::size_t>(out.order.data(), r))));
  }
  return out;
}

}  // namespace meta
