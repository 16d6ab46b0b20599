/*
 * Computes a study's pooled deviation, correlation and zcli from its table cells, with both size
 * sums kept in one fixed order of addition because single-precision rounding depends on it.
 */
#include "engine/per_study.h"

#include "engine/memo.h"

namespace zelvant {

Single sizeSum(const Analysis& a, int i) {
  return cellOf(a, i, Column::n1) + cellOf(a, i, Column::n2);
}

Single sizeSumPlus(const Analysis& a, int i, float c) {
  return (cellOf(a, i, Column::n2) + c) + cellOf(a, i, Column::n1);
}

// With n1 = n2 = 10, s1 = 2 and s2 = 4 this is sqrt((36 + 144) / 18), about 3.162.
Single s(const Analysis& a, int i) {
  const Single sd1 = cellOf(a, i, Column::s1);
  const Single sd2 = cellOf(a, i, Column::s2);
  const Single first = (cellOf(a, i, Column::n1) - 1.0f) * (sd1 * sd1);
  const Single second = (cellOf(a, i, Column::n2) - 1.0f) * (sd2 * sd2);
  return sqrt((first + second) / sizeSumPlus(a, i, -2.0f));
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

}  // namespace zelvant
