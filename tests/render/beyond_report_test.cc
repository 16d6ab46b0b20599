/*
 * Feeds hand-made field records to a StudyEffectsCollector and compares what it gathers with the
 * same effects and variances handed straight to heterogeneity::analyse. The number of studies is
 * given to start before the records are seen, and results is asked for last. One case mixes in
 * records that must be ignored, the other stops before its studies are complete.
 */
#include "render/beyond_report.h"

#include <gtest/gtest.h>

namespace zelvant {
namespace {

FieldRecord studyField(int study, std::string_view codeName, float value,
                       std::string_view section = "Hedges&Olkin(1985)",
                       std::string_view table = "studies") {
  FieldRecord record;
  record.place.section = section;
  record.place.table = table;
  record.place.study = study;
  record.place.codeName = codeName;
  record.value = value;
  return record;
}

TEST(StudyEffectsCollector, TakesOnlyTheHedgesOlkinStudyTable) {
  StudyEffectsCollector collector;
  collector.start(2);
  collector.see(studyField(1, "di", 0.478873f));
  collector.see(studyField(1, "sigmaDiSquared", 0.205732f));
  collector.see(studyField(2, "di", 0.394894f));
  // The Rosenthal table's di and a totals row are not the study effects.
  collector.see(studyField(2, "di", 9.0f, "Rosenthal(1991)", "studies rhi"));
  collector.see(studyField(0, "sigmaDiSquared", 9.0f));
  collector.see(studyField(2, "sigmaDiSquared", 0.118896f));

  const heterogeneity::Results collected = collector.results();
  const heterogeneity::Results direct =
      heterogeneity::analyse({{0.478873f, 0.205732f}, {0.394894f, 0.118896f}});
  ASSERT_TRUE(collected.randomEffectsDReml.value);
  // The comparison is exact, so the collector must pass on the very same floats; a 9.0 taken from
  // one of the decoy records would show here.
  EXPECT_EQ(*collected.randomEffectsDReml.value, *direct.randomEffectsDReml.value);
  EXPECT_EQ(*collected.qPValue.value, *direct.qPValue.value);
}

TEST(StudyEffectsCollector, AReportEndedInsideTheStudyTableDefinesNothing) {
  StudyEffectsCollector collector;
  collector.start(3);
  collector.see(studyField(1, "di", 0.5f));
  collector.see(studyField(1, "sigmaDiSquared", 0.2f));
  collector.see(studyField(2, "di", 0.4f));  // the run ended before study 2's σdi^2
  const heterogeneity::Results results = collector.results();
  // Study 1 is complete, but three studies were announced, so no value may be computed from it
  // alone.
  for (const BeyondReportValue& value : beyondReportValues(results)) {
    EXPECT_FALSE(value.value->value) << value.code;
    EXPECT_NE(value.value->reason.find("di"), std::string::npos) << value.code;
  }
}

}  // namespace
}  // namespace zelvant
