/*
 * Splits the studies by level, refits each level alone with the full fit's options while summing
 * inverse-variance weights, then takes a second pass over the stored results for their spread
 * around the weighted mean.
 */
#include "meta/subgroups.h"

#include "meta/distributions.h"

namespace meta {

Subgroups subgroups(const Fit& fit, std::span<const std::size_t> group, std::size_t levels) {
  Subgroups out;
  if (!refittable(fit) || group.size() != fit.k || levels == 0) return out;
  std::vector<std::vector<std::size_t>> members(levels);
  for (std::size_t i = 0; i < fit.k; ++i) {
    // Returning before out is changed leaves the status notAvailable and groups empty.
    if (group[i] >= levels) return out;
    members[group[i]].push_back(i);
  }
  out.status = QuestionStatus::ok;
  out.groups.resize(levels);
  double sw = 0, swb = 0;
  std::size_t tested = 0;
  bool failed = false;
  for (std::size_t g = 0; g < levels; ++g) {
    const std::vector<std::size_t>& rows = members[g];
    if (rows.empty()) continue;
    Pooled& row = out.groups[g];
    if (rows.size() == 1) {
      row = singleStudy(fit.yi[rows[0]], fit.vi[rows[0]], fit.options);
    } else {
      std::vector<double> yi(rows.size()), vi(rows.size());
      for (std::size_t r = 0; r < rows.size(); ++r) {
        yi[r] = fit.yi[rows[r]];
        vi[r] = fit.vi[rows[r]];
      }
      row = pooled(fitModel(yi, vi, nullptr, fit.options));
    }
    if (std::isfinite(row.estimate) && row.se > 0) {
      double w = 1 / (row.se * row.se);
      sw += w;
      swb += w * row.estimate;
      ++tested;
    } else {
      // One unusable level withholds the test, but status stays ok and the other levels keep their
      // results; empty levels never get here.
      failed = true;
    }
  }
  if (tested >= 2 && !failed) {
    // Estimates 0 and 3 with se 1 and 0.5 weigh 1 and 4: b = 12 / 5 = 2.4, Q = 5.76 + 1.44 = 7.2,
    // df = 1.
    double b = swb / sw;
    double Q = 0;
    for (const Pooled& row : out.groups) {
      if (std::isfinite(row.estimate) && row.se > 0) {
        double d = row.estimate - b;
        Q += d * d / (row.se * row.se);
      }
    }
    out.Q = Q;
    out.df = static_cast<double>(tested - 1);
    out.pval = chiSquaredUpperP(out.Q, out.df);
  }
  return out;
}

}  // namespace meta
