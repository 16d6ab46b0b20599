/*
 * Checks the way from report fields to heterogeneity results. A collector is told the number of
 * studies with start(), sees one FieldRecord after another and then gives results(). The tests
 * build such records by hand and either compare the outcome with a direct call of analyse() or
 * stop early and expect no values. The last test leaves the collector aside and compares the
 * engine's own effects with the reference CSV files, double for double.
 */
#include "render/heterogeneity_values.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/programs.h"
#include "engine/hedges_olkin/study_statistics.h"
#include "engine/loader.h"
#include "engine/per_study.h"
#include "tests/support/fakes.h"
#include "tests/support/report_checks.h"

namespace zelvant {
namespace {

// The defaults name the table the collector takes from, so a test spells out section and table
// just for a record that should be passed over.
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
  // Study 0 stands for a totals row. The 9.0 is far from the real values, so taking it by mistake
  // would change the results compared below.
  collector.see(studyField(0, "sigmaDiSquared", 9.0f));
  collector.see(studyField(2, "sigmaDiSquared", 0.118896f));

  // The statistics take the fields' floats widened to double, not their text.
  const heterogeneity::Results collected = collector.results();
  // 0.478873f widened is not the double 0.478873, and the comparisons below are exact, so plain
  // double literals here could make them fail.
  const std::vector<heterogeneity::StudyEffect> widened{
      {static_cast<double>(0.478873f), static_cast<double>(0.205732f)},
      {static_cast<double>(0.394894f), static_cast<double>(0.118896f)}};
  const heterogeneity::Results direct = heterogeneity::analyse(widened);
  ASSERT_TRUE(collected.randomEffectsDReml.value);
  EXPECT_EQ(*collected.randomEffectsDReml.value, *direct.randomEffectsDReml.value);
  EXPECT_EQ(*collected.qPValue.value, *direct.qPValue.value);
}

TEST(StudyEffectsCollector, AReportEndedInsideTheStudyTableDefinesNothing) {
  StudyEffectsCollector collector;
  // Three studies are announced, but one complete pair and half of a second arrive.
  collector.start(3);
  collector.see(studyField(1, "di", 0.5f));
  collector.see(studyField(1, "sigmaDiSquared", 0.2f));
  collector.see(studyField(2, "di", 0.4f));  // the run ended before study 2's σdi^2
  const heterogeneity::Results results = collector.results();
  for (const BeyondReportValue& value : beyondReportValues(results)) {
    EXPECT_FALSE(value.value->value) << value.code;
    // An empty value has to say why it is empty, and the reason has to mention di.
    EXPECT_NE(reasonText(value.value->reason).find("di"), std::string::npos) << value.code;
  }
}

// The inputs of the metafor reference (tests/reference/NAME.effects.csv, read
// by tests/meta/heterogeneity_test.cc) are the doubles the collector hands on
// for the bundled data: each study's di and σdi^2 as the report computes
// them, widened, in text that reads back to exactly that double.
TEST(StudyEffectsCollector, TheMetaforReferenceTakesTheEnginesOwnEffects) {
  struct Case {
    const char* name;
    const ProgramConfig* config;
    const char* dataFile;
  };
  const Case cases[] = {
      {"stroke-units-directional", &kZelvant2Config, "examples/stroke-units.txt"},
      {"stroke-units-non-directional", &kZelvant5Config, "examples/stroke-units.txt"},
      {"adherence-r-correlations", &kZelvant4Config, "examples/adherence-r.txt"},
  };
  for (const Case& c : cases) {
    testing::FakePlatform platform;
    const auto analysis = loadStudyTableFromBytes(*c.config, testing::sourceFile(c.dataFile),
                                                  platform.console.console(), platform.speaker);
    ASSERT_TRUE(analysis) << c.dataFile;
    std::ifstream in(std::string(ZELVANT_SOURCE_DIR) + "/tests/reference/" + c.name +
                     ".effects.csv");
    ASSERT_TRUE(in) << c.name;
    std::string line;
    std::getline(in, line);  // header
    int study = 0;
    while (std::getline(in, line)) {
      ++study;
      // Stops at a surplus row before di() is asked for a study the analysis does not have.
      ASSERT_LE(study, analysis->k()) << c.name;
      std::stringstream cells(line);
      std::string number, d, variance;
      std::getline(cells, number, ',');
      std::getline(cells, d, ',');
      std::getline(cells, variance, ',');
      EXPECT_EQ(number, std::to_string(study)) << c.name;
      // Exact equality is meant: the CSV text has to read back to the very double that widening
      // the engine's float gives, so a rounded figure in the file fails.
      EXPECT_EQ(std::strtod(d.c_str(), nullptr), static_cast<double>(di(*analysis, study).value()))
          << c.name << " di of study " << study;
      EXPECT_EQ(std::strtod(variance.c_str(), nullptr),
                static_cast<double>(hedges_olkin::sigmaDiSquared(*analysis, study).value()))
          << c.name << " σdi^2 of study " << study;
    }
    // Catches a reference file with fewer rows than the data has studies; the check inside the
    // loop catches one with more.
    EXPECT_EQ(study, analysis->k()) << c.name;
  }
}

}  // namespace
}  // namespace zelvant
