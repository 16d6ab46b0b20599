// The two-group forms of a study's correlation in the Hunter & Schmidt
// statistics.
#include "engine/hunter_schmidt/statistics.h"
#include "engine/per_study.h"
#include "engine/study_table.h"

namespace zelvant::hunter_schmidt {

Single rciForm(const Analysis& a, int i) {
  const Single size1 = cellOf(a, i, Column::n1);
  const Single p = size1 / (size1 + cellOf(a, i, Column::n2));
  const Single q = 1.0f - p;
  // The root peaks at 0.5 for equal groups, where the result is half of d; sizes 30 and 10 give
  // sqrt(0.75 * 0.25), about 0.433.
  const Single root = sqrt(p * q);
  return root * rosenthalDi(a, i);
}

Single rhiForm(const Analysis& a, int i) {
  const Single d = rosenthalDi(a, i);
  const Single size1 = cellOf(a, i, Column::n1);
  const Single size2 = cellOf(a, i, Column::n2);
  const Single product = d * d * size1 * size2;
  const Single sizes = (size1 + size2) * ((size2 + -2.0f) + size1);
  // For d = 0.5 and two groups of 20, product is 100 and sizes 40 * 38 = 1520, giving sqrt(100 /
  // 1620), about 0.248.
  return sqrt(product / (product + sizes));
}

Single twoGroupCorrelation(const Analysis& a, int i) {
  // Any form other than rhi selects rci.
  return a.hunterSchmidtForm == CorrelationForm::rhi ? rhiForm(a, i) : rciForm(a, i);
}

}  // namespace zelvant::hunter_schmidt
