/*
 * Gives each study's variance, bounds and weight; the variance comes first, since diBound takes
 * its root and wi its reciprocal.
 */
#include "engine/hedges_olkin/study_statistics.h"

#include "engine/hedges_olkin/leave_one_out.h"
#include "engine/memo.h"
#include "engine/per_study.h"

namespace zelvant::hedges_olkin {

Single sigmaDiSquared(const Analysis& a, int i) {
  return reuseOrCompute(a, StudyValue::sigmaDiSquared, i, [&] {
    // For n1 = n2 = 20 and di = 0.5, first is 40 / 400 = 0.1 and the second term 0.25 / 80 =
    // 0.003125, together 0.103125.
    const Single first = sizeSum(a, i) / (cellOf(a, i, Column::n2) * cellOf(a, i, Column::n1));
    const Single d = di(a, i);
    return first + d * d / (sizeSum(a, i) * 2.0f);
  });
}

Single diBound(const Analysis& a, int i, int selector) {
  if (selector < 1 || selector > 4) selectorFault(a, 3);
  const Single d = di(a, i);
  const Single root = sqrt(sigmaDiSquared(a, i));
  const Single z = selector <= 2 ? Single(1.96f) : Single(2.58f);
  return selector % 2 == 1 ? d - root * z : root * z + d;
}

Single wi(const Analysis& a, int i) {
  const Single variance = sigmaDiSquared(a, i);
  return 1.0f / (variance * weightedSum(a, 0, 1));
}

}  // namespace zelvant::hedges_olkin
