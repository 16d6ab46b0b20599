// Analyses built straight from table rows, for tests of the statistics and
// the report sections.
#ifndef ZELVANT_TESTS_SUPPORT_STUDY_FIXTURE_H_
#define ZELVANT_TESTS_SUPPORT_STUDY_FIXTURE_H_

#include <array>
#include <memory>
#include <vector>

#include "engine/analysis.h"
#include "tests/support/counting_speaker.h"

namespace zelvant::testing {

// The name of a correlation form, for test messages.
inline const char* formName(CorrelationForm form) {
  return form == CorrelationForm::rhi ? "rhi" : "rci";
}

// An Analysis of the given rows (six cells each) as the loader would leave it:
// sumN1 and sumN2 accumulated in row order, both flags 0.
class StudyFixture {
 public:
  StudyFixture(const ProgramConfig& config, const std::vector<std::array<float, 6>>& rows)
      : analysis_(std::make_unique<Analysis>(config, StudyTable(static_cast<int>(rows.size())),
                                             speaker_)) {
    Analysis& a = *analysis_;
    for (int i = 1; i <= a.k(); ++i) {
      for (int j = 1; j <= 6; ++j)
        a.table.cell(i, j) = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
      a.sumN1 = a.table.cell(i, 5) + a.sumN1;
      a.sumN2 = a.table.cell(i, 6) + a.sumN2;
    }
  }
  Analysis& analysis() { return *analysis_; }
  CountingSpeaker& speaker() { return speaker_; }

 private:
  CountingSpeaker speaker_;
  std::unique_ptr<Analysis> analysis_;
};

// The two-study example: (m1, m2, s1, s2, n1, n2).
inline const std::vector<std::array<float, 6>> kTwoStudyExample = {
    {12, 10, 4, 4, 10, 10},
    {11, 10, 2, 3, 20, 15},
};

// The correlation example: (0, 0, 0, r, n1, n2).
inline const std::vector<std::array<float, 6>> kCorrelationExample = {
    {0, 0, 0, 0.3f, 20, 25},
    {0, 0, 0, -0.12f, 40, 38},
};

}  // namespace zelvant::testing

#endif  // ZELVANT_TESTS_SUPPORT_STUDY_FIXTURE_H_
