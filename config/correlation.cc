// zelvant4: records of a correlation r and two group sizes. Five per-study
// statistics take the correlation's own formulas; every other statistic of the
// engine keeps its formula and reads these.
#include "config/correlation.h"

#include "config/programs.h"
#include "engine/per_study.h"
#include "engine/study_table.h"

namespace zelvant {
namespace correlation {

Single gi(const Analysis&, int) { return Single(0.0f); }

Single di(const Analysis& a, int i) {
  const Single r = cellOf(a, i, Column::r);
  const Single n1 = cellOf(a, i, Column::n1);
  const Single n2 = cellOf(a, i, Column::n2);
  const Single p = n1 / (n1 + n2);
  const Single q = 1.0f - p;
  return r / sqrt(p * q);
}

Single rosenthalDi(const Analysis& a, int i) {
  const Single r = cellOf(a, i, Column::r);
  return r / sqrt(1.0f - r * r) * 2.0f;
}

Single r(const Analysis& a, int i) { return cellOf(a, i, Column::r); }

}  // namespace correlation

namespace {

constexpr ReplaceableStatistics kCorrelationStatistics{
    .gi = correlation::gi,
    .di = correlation::di,
    .rosenthalDi = correlation::rosenthalDi,
    .rosenthalCorrelation = correlation::r,
    .hunterSchmidtCorrelation = correlation::r,
};
#ifndef ZELVANT_SANITIZE  // see the root CMakeLists.txt
static_assert(isComplete(kCorrelationStatistics));
#endif

}  // namespace

const ProgramConfig kZelvant4Config{
    .title = "Zelvant4 ",
    .layout = RecordLayout::correlation,
    .testDirection = TestDirection::directional,
    .statistics = kCorrelationStatistics,
};

}  // namespace zelvant
