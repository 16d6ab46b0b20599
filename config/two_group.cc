// zelvant2 and zelvant5: records of two means, one or two standard deviations
// and two group sizes. Five per-study statistics take the two-group formulas;
// every other statistic of the engine keeps its formula and reads these.
#include "config/two_group.h"

#include "config/programs.h"
#include "engine/per_study.h"
#include "engine/rosenthal/statistics.h"

namespace zelvant {
namespace two_group {

// The sign follows m1 - m2: means 10 and 12 with s = 4 give -0.5 in a directional run and 0.5 in a
// non-directional one. The corrected d and the correlations below inherit that choice through gi.
Single gi(const Analysis& a, int i) {
  const Single difference = cellOf(a, i, Column::m1) - cellOf(a, i, Column::m2);
  const Single quotient = difference / s(a, i);
  return a.config.testDirection == TestDirection::nonDirectional ? abs(quotient) : quotient;
}

namespace {
// Two groups of 10 give 1 - 3 / (20 * 4 - 9) = 0.958, so gi shrinks by about 4 percent; larger
// groups bring the factor closer to 1. The qualified zelvant::gi names the engine's function,
// where a plain gi would pick the namesake above.
Single correctedGi(const Analysis& a, int i) {
  const Single factor = 1.0f - 3.0f / (sizeSum(a, i) * 4.0f - 9.0f);
  return factor * zelvant::gi(a, i);
}
}  // namespace

Single di(const Analysis& a, int i) { return correctedGi(a, i); }
Single rosenthalDi(const Analysis& a, int i) { return correctedGi(a, i); }

// Squaring drops the sign of d, so a study with m1 below m2 still gets a non-negative correlation
// here.
Single rosenthalRhi(const Analysis& a, int i) {
  const Single d = zelvant::rosenthalDi(a, i);
  const Single df = sizeSumPlus(a, i, -2.0f);
  const Single squared = d * d;
  return sqrt(squared / (squared + df / rosenthal::n(a, i)));
}

// Equal groups give sqrt(p * q) = 0.5, so d = 0.8 returns 0.4, while d = 2.4 would give 1.2 and
// takes the rhi form instead.
Single rosenthalRci(const Analysis& a, int i) {
  const Single size1 = cellOf(a, i, Column::n1);
  const Single p = size1 / (size1 + cellOf(a, i, Column::n2));
  const Single q = 1.0f - p;
  const Single root = sqrt(p * q);
  const Single c = abs(root * zelvant::rosenthalDi(a, i));
  return c < Single(1.0f) ? c : rosenthalRhi(a, i);
}

// The flag is read at each call, so it must be set before the values of a table or box are
// requested.
Single rosenthalCorrelation(const Analysis& a, int i) {
  return a.rosenthalForm == CorrelationForm::rci ? rosenthalRci(a, i) : rosenthalRhi(a, i);
}

// Groups of 10 and 30 give p = 0.25 and a root of 0.433, so d = -1 returns -0.433.
Single hunterSchmidtRci(const Analysis& a, int i) {
  const Single size1 = cellOf(a, i, Column::n1);
  const Single p = size1 / (size1 + cellOf(a, i, Column::n2));
  const Single q = 1.0f - p;
  const Single root = sqrt(p * q);
  return root * zelvant::rosenthalDi(a, i);
}

// With d = 1 and two groups of 10, product is 100 and sizes is 20 * 18 = 360, which gives sqrt(100
// / 460) = 0.466.
Single hunterSchmidtRhi(const Analysis& a, int i) {
  const Single d = zelvant::rosenthalDi(a, i);
  const Single size1 = cellOf(a, i, Column::n1);
  const Single size2 = cellOf(a, i, Column::n2);
  const Single product = d * d * size1 * size2;
  const Single sizes = (size1 + size2) * sizeSumPlus(a, i, -2.0f);
  return sqrt(product / (product + sizes));
}

Single hunterSchmidtCorrelation(const Analysis& a, int i) {
  return a.hunterSchmidtForm == CorrelationForm::rhi ? hunterSchmidtRhi(a, i)
                                                     : hunterSchmidtRci(a, i);
}

}  // namespace two_group

namespace {

// Both configurations below share this table, so a formula changed here changes both programs.
constexpr ReplaceableStatistics kTwoGroupStatistics{
    .gi = two_group::gi,
    .di = two_group::di,
    .rosenthalDi = two_group::rosenthalDi,
    .rosenthalCorrelation = two_group::rosenthalCorrelation,
    .hunterSchmidtCorrelation = two_group::hunterSchmidtCorrelation,
};
#ifndef ZELVANT_SANITIZE  // see the root CMakeLists.txt
static_assert(isComplete(kTwoGroupStatistics));
#endif

}  // namespace

// The title ends in a blank because the progress screen writes the data file's name directly after
// it.
const ProgramConfig kZelvant2Config{
    .title = "Zelvant2 ",
    .layout = RecordLayout::twoGroup,
    .testDirection = TestDirection::directional,
    .statistics = kTwoGroupStatistics,
};

const ProgramConfig kZelvant5Config{
    .title = "Zelvant5 ",
    .layout = RecordLayout::twoGroup,
    .testDirection = TestDirection::nonDirectional,
    .statistics = kTwoGroupStatistics,
};

}  // namespace zelvant
