// The two-group forms of a study's correlation in the Rosenthal statistics,
// and the study's n they rest on.
#include "engine/per_study.h"
#include "engine/rosenthal/statistics.h"
#include "engine/study_table.h"

namespace zelvant::rosenthal {

Single n(const Analysis& a, int i) {
  const Single size1 = cellOf(a, i, Column::n1);
  const Single size2 = cellOf(a, i, Column::n2);
  return size1 * size2 / (size1 + size2);
}

// Squaring d makes the result non-negative whatever the sign of d. With n1 = n2 = 10 and d = 1 or
// -1, n is 5 and df is 18, so the result is sqrt(1 / (1 + 3.6)), about 0.466.
Single rhiForm(const Analysis& a, int i) {
  const Single d = rosenthalDi(a, i);
  const Single df = (cellOf(a, i, Column::n2) + -2.0f) + cellOf(a, i, Column::n1);
  const Single squared = d * d;
  return sqrt(squared / (squared + df / n(a, i)));
}

Single rciForm(const Analysis& a, int i) {
  const Single size1 = cellOf(a, i, Column::n1);
  const Single p = size1 / (size1 + cellOf(a, i, Column::n2));
  const Single q = 1.0f - p;
  const Single root = sqrt(p * q);
  const Single c = abs(root * rosenthalDi(a, i));
  // A product of 1 or more is no usable correlation: zri would divide by zero at 1 and take the
  // log of a negative number above it. Equal groups with d = 2.5 give 0.5 * 2.5 = 1.25 and so take
  // rhiForm.
  return c < Single(1.0f) ? c : rhiForm(a, i);
}

Single twoGroupCorrelation(const Analysis& a, int i) {
  return a.rosenthalForm == CorrelationForm::rci ? rciForm(a, i) : rhiForm(a, i);
}

}  // namespace zelvant::rosenthal
