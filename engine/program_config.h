// What distinguishes the three analysis programs, fixed when each is built:
// the record layout of its data files, the direction of the test, the title of
// the progress screen and the five per-study statistics it may replace.
#ifndef ZELVANT_ENGINE_PROGRAM_CONFIG_H_
#define ZELVANT_ENGINE_PROGRAM_CONFIG_H_

#include <string_view>

#include "engine/single.h"

namespace zelvant {

struct Analysis;

enum class RecordLayout { twoGroup, correlation };
enum class TestDirection { directional, nonDirectional };

// A per-study statistic. REQUIRES: 1 <= study <= k.
using PerStudyStatistic = Single (*)(const Analysis& analysis, int study);

// The per-study statistics that a configuration may replace. The engine reads
// them only through the operations of engine/replaceable_statistics.h. The two correlations
// read their own mode flag to choose the form.
struct ReplaceableStatistics {
  PerStudyStatistic gi;
  PerStudyStatistic di;
  PerStudyStatistic rosenthalDi;
  PerStudyStatistic rosenthalCorrelation;
  PerStudyStatistic hunterSchmidtCorrelation;
};

constexpr bool isComplete(const ReplaceableStatistics& s) {
  return s.gi && s.di && s.rosenthalDi && s.rosenthalCorrelation && s.hunterSchmidtCorrelation;
}

struct ProgramConfig {
  std::string_view title;  // progress-screen title, 9 characters, trailing blank included
  RecordLayout layout;
  TestDirection testDirection;
  ReplaceableStatistics statistics;
};

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_PROGRAM_CONFIG_H_
