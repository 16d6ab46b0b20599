/*
 * Derives the pooled figures from an Analysis in single precision, on demand and without changing
 * it. weightedSum(a, 0, 1) supplies the total weight and weightedSum(a, 0, 2) the weighted
 * effects. Their quotient dPlus is the value that Q, Zcl, Z, the bounds, rh and rc build on, and
 * it is the one result here that goes through reuseOrCompute. The other functions redo their
 * arithmetic on each call.
 */
#include "engine/hedges_olkin/statistics.h"

#include "engine/hedges_olkin/leave_one_out.h"
#include "engine/hedges_olkin/study_statistics.h"
#include "engine/memo.h"
#include "engine/per_study.h"
#include "engine/study_table.h"

namespace zelvant::hedges_olkin {

Single dPlus(const Analysis& a) {
  return reuseOrCompute(a, PooledValue::dPlus, [&] {
    const Single weighted = weightedSum(a, 0, 2);
    return weighted / weightedSum(a, 0, 1);
  });
}

Single sigmaDPlusSquared(const Analysis& a) { return 1.0f / weightedSum(a, 0, 1); }

Single sigmaDPlus(const Analysis& a) { return sqrt(sigmaDPlusSquared(a)); }

Single Q(const Analysis& a) {
  Single total = 0.0f;
  const int k = a.k();
  for (int j = 1; j <= k; ++j) {
    const Single d = di(a, j);
    // dPlus is asked for again for each study, so the loop is cheap only when the evaluation keeps
    // d+.
    const Single deviation = d - dPlus(a);
    total = total + deviation * deviation / sigmaDiSquared(a, j);
  }
  return total;
}

Single Zcl(const Analysis& a) {
  const Single d = dPlus(a);
  return d / sqrt(Single(2.0f));
}

Single Z(const Analysis& a) {
  const Single d = dPlus(a);
  return d / sqrt(sigmaDPlusSquared(a));
}

Single dPlusBound(const Analysis& a, int selector) {
  if (selector < 1 || selector > 4) selectorFault(a, 1);
  const Single d = dPlus(a);
  const Single root = sqrt(sigmaDPlusSquared(a));
  const Single z = selector <= 2 ? Single(1.96f) : Single(2.58f);
  // With d+ = 0.5 and a variance of 0.04 the root is 0.2, so selector 1 gives 0.5 - 0.392 = 0.108
  // and selector 4 gives 0.516 + 0.5 = 1.016.
  return selector % 2 == 1 ? d - root * z : root * z + d;
}

Single rh(const Analysis& a) {
  const Single d = dPlus(a);
  const Single k = a.studyCount;
  const Single sumN1 = a.sumN1;
  const Single sumN2 = a.sumN2;
  // For Σn1 = Σn2 = 50 and k = 2 this is (46 + 50) * 100 / 2500 = 3.84.
  const Single sizes = ((sumN2 - 2.0f * k) + sumN1) * (sumN1 + sumN2) / (sumN2 * sumN1);
  return d / sqrt(d * d + sizes);
}

Single rc(const Analysis& a) {
  const Single sumN1 = a.sumN1;
  const Single sumN2 = a.sumN2;
  const Single p = sumN1 / (sumN1 + sumN2);
  const Single q = 1.0f - p;
  const Single root = sqrt(p * q);
  return root * dPlus(a);
}

Single meanD(const Analysis& a, int selector) {
  if (selector < 1 || selector > 3) selectorFault(a, 1);
  Single total = 0.0f;
  const int k = a.k();
  for (int j = 1; j <= k; ++j) {
    const Single d = di(a, j);
    switch (selector) {
      case 1:
        total = total + d;
        break;
      case 2:
        total = total + (cellOf(a, j, Column::n1) + cellOf(a, j, Column::n2)) * d;
        break;
      default:
        total = total + cellOf(a, j, Column::n1) * d;
        break;
    }
  }
  // The divisors are the running totals held in the Analysis, not sums taken in the loop above, so
  // cells and totals must describe the same studies.
  switch (selector) {
    case 1:
      return total / a.studyCount;
    case 2:
      return total / (Single(a.sumN1) + a.sumN2);
    default:
      return total / a.sumN1;
  }
}

// The weights wi share one total and add up to 1, so this sum equals d+ apart from rounding.
Single sumDiWi(const Analysis& a) {
  Single total = 0.0f;
  const int k = a.k();
  for (int j = 1; j <= k; ++j) {
    const Single d = di(a, j);
    total = total + d * wi(a, j);
  }
  return total;
}

}  // namespace zelvant::hedges_olkin
