// The two-group programs: records of two means, one or two standard deviations
// and two group sizes. zelvant5 differs from zelvant2 only in the direction of
// its test, which gi alone reads.
#include "config/programs.h"
#include "engine/hunter_schmidt/statistics.h"
#include "engine/per_study.h"
#include "engine/rosenthal/statistics.h"

namespace zelvant {
namespace {

constexpr ReplaceableStatistics kTwoGroupStatistics{
    .gi = two_group::gi,
    .di = two_group::di,
    .rosenthalDi = two_group::rosenthalDi,
    .rosenthalCorrelation = rosenthal::twoGroupCorrelation,
    .hunterSchmidtCorrelation = hunter_schmidt::twoGroupCorrelation,
};
#ifndef ZELVANT_SANITIZE  // see the root CMakeLists.txt
static_assert(isComplete(kTwoGroupStatistics));
#endif

}  // namespace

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
