/*
 * Builds the leave-one-out values from three weighted totals. A total is summed over all studies,
 * then loses the term of study i, and the pooled d, the residual and the homogeneity are put
 * together from the results. Terms and sums go through the store under their own identifiers, so a
 * value must be requested with the identifier that matches its formula.
 */
#include "engine/hedges_olkin/leave_one_out.h"

#include "engine/hedges_olkin/study_statistics.h"
#include "engine/memo.h"
#include "engine/replaceable_statistics.h"

namespace zelvant::hedges_olkin {
namespace {

// The term of study j in the weighted total `selector` (1 to 3). Every term
// reads dj before σdj^2, as the formulas do.
Single weightedTerm(const Analysis& a, int j, int selector) {
  // The default case stands for selector 3, since weightedSum rejects other numbers before a term
  // is computed.
  switch (selector) {
    case 1:
      // The result of di is discarded here; the call stays to keep the reading order shared by the
      // three terms.
      return reuseOrCompute(a, StudyValue::inverseVariance, j, [&] {
        (void)di(a, j);
        return 1.0f / sigmaDiSquared(a, j);
      });
    case 2:
      return reuseOrCompute(a, StudyValue::weightedD, j, [&] {
        const Single d = di(a, j);
        return d / sigmaDiSquared(a, j);
      });
    default:
      return reuseOrCompute(a, StudyValue::weightedDSquared, j, [&] {
        const Single d = di(a, j);
        return d * d / sigmaDiSquared(a, j);
      });
  }
}

// Σj weightedTerm(j, selector), j = 1..k from 0.
Single fullWeightedSum(const Analysis& a, int selector) {
  const StudySum id = selector == 1   ? StudySum::inverseVariances
                      : selector == 2 ? StudySum::weightedD
                                      : StudySum::weightedDSquared;
  return sumOverStudies(a, id, [&](int j) { return weightedTerm(a, j, selector); });
}

}  // namespace

Single weightedSum(const Analysis& a, int i, int selector) {
  if (selector < 1 || selector > 3) selectorFault(a, 3);
  Single total = fullWeightedSum(a, selector);
  // Terms 4, 5 and 6 with i = 2 give 15 - 5 = 10. Skipping the study inside the loop could round
  // differently in single precision.
  if (i != 0) total = total - weightedTerm(a, i, selector);
  return total;
}

Single twi(const Analysis& a, int i) { return weightedSum(a, i, 1); }
Single twdi(const Analysis& a, int i) { return weightedSum(a, i, 2); }
Single twdsi(const Analysis& a, int i) { return weightedSum(a, i, 3); }

Single dPlusI(const Analysis& a, int i) {
  // A named numerator fixes which total is computed first; C++ leaves the operand order of a
  // division open.
  const Single numerator = twdi(a, i);
  return numerator / twi(a, i);
}

Single ei(const Analysis& a, int i) {
  const Single d = di(a, i);
  return d - dPlusI(a, i);
}

Single sigmaEiSquared(const Analysis& a, int i) {
  const Single first = 1.0f / twi(a, i);
  return first + sigmaDiSquared(a, i);
}

Single standardizedEi(const Analysis& a, int i) {
  const Single residual = ei(a, i);
  return residual / sqrt(sigmaEiSquared(a, i));
}

// Totals twdsi = 10, twdi = 6 and twi = 4 give 10 - 36 / 4 = 1.
Single Qi(const Analysis& a, int i) {
  const Single squares = twdsi(a, i);
  const Single weighted = twdi(a, i);
  return squares - weighted * weighted / twi(a, i);
}

}  // namespace zelvant::hedges_olkin
