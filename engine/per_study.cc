#include "engine/per_study.h"

#include "engine/memo.h"
#include "engine/study_table.h"

namespace zelvant {
namespace {

// n1 + n2 as the formulas write it, and (n2 + c) + n1 for a constant c.
Single sizeSum(const Analysis& a, int i) {
  return cellOf(a, i, Column::n1) + cellOf(a, i, Column::n2);
}
Single sizeSumPlus(const Analysis& a, int i, float c) {
  return (cellOf(a, i, Column::n2) + c) + cellOf(a, i, Column::n1);
}

// The term of study j in the weighted total `selector` (1 to 3). Every term
// reads dj before σdj^2, as the formulas do.
Single weightedTerm(const Analysis& a, int j, int selector) {
  switch (selector) {
    case 1:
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

namespace two_group {

Single gi(const Analysis& a, int i) {
  const Single difference = cellOf(a, i, Column::m1) - cellOf(a, i, Column::m2);
  const Single quotient = difference / s(a, i);
  return a.config.testDirection == TestDirection::nonDirectional ? abs(quotient) : quotient;
}

namespace {
Single correctedGi(const Analysis& a, int i) {
  const Single factor = 1.0f - 3.0f / (sizeSum(a, i) * 4.0f - 9.0f);
  return factor * zelvant::gi(a, i);
}
}  // namespace

Single di(const Analysis& a, int i) { return correctedGi(a, i); }
Single rosenthalDi(const Analysis& a, int i) { return correctedGi(a, i); }

}  // namespace two_group

Single s(const Analysis& a, int i) {
  const Single sd1 = cellOf(a, i, Column::s1);
  const Single sd2 = cellOf(a, i, Column::s2);
  const Single first = (cellOf(a, i, Column::n1) - 1.0f) * (sd1 * sd1);
  const Single second = (cellOf(a, i, Column::n2) - 1.0f) * (sd2 * sd2);
  return sqrt((first + second) / sizeSumPlus(a, i, -2.0f));
}

Single sigmaDiSquared(const Analysis& a, int i) {
  return reuseOrCompute(a, StudyValue::sigmaDiSquared, i, [&] {
    const Single first = sizeSum(a, i) / (cellOf(a, i, Column::n2) * cellOf(a, i, Column::n1));
    const Single d = di(a, i);
    return first + d * d / (sizeSum(a, i) * 2.0f);
  });
}

Single ri(const Analysis& a, int i) {
  const Single d = rosenthalDi(a, i);
  const Single share = sizeSumPlus(a, i, -2.0f) / sizeSum(a, i);
  const Single half = d / 2.0f;
  return d / (sqrt(share + half * half) * 2.0f);
}

Single zcli(const Analysis& a, int i) {
  return reuseOrCompute(a, StudyValue::zcli, i, [&] {
    const Single d = di(a, i);
    return d / sqrt(Single(2.0f));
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

Single weightedSum(const Analysis& a, int i, int selector) {
  if (selector < 1 || selector > 3) selectorFault(a, 3);
  Single total = fullWeightedSum(a, selector);
  if (i != 0) total = total - weightedTerm(a, i, selector);
  return total;
}

Single twi(const Analysis& a, int i) { return weightedSum(a, i, 1); }
Single twdi(const Analysis& a, int i) { return weightedSum(a, i, 2); }
Single twdsi(const Analysis& a, int i) { return weightedSum(a, i, 3); }

Single dPlusI(const Analysis& a, int i) {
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

Single Qi(const Analysis& a, int i) {
  const Single squares = twdsi(a, i);
  const Single weighted = twdi(a, i);
  return squares - weighted * weighted / twi(a, i);
}

}  // namespace zelvant
