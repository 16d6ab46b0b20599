// The values beyond the report that the modern outputs add to a run:
// heterogeneity, random-effects pooling, the prediction interval and Egger's
// test, from each study's di and σdi^2 exactly as the report's Hedges & Olkin
// study table holds them. The collector takes them from the printed fields as
// they pass, so nothing is computed again.
#ifndef ZELVANT_RENDER_BEYOND_REPORT_H_
#define ZELVANT_RENDER_BEYOND_REPORT_H_

#include <string_view>
#include <vector>

#include "engine/field_place.h"
#include "engine/heterogeneity/heterogeneity.h"

namespace zelvant {

// The section of these values in the export and on the page.
inline constexpr std::string_view kBeyondReportSection = "beyond the report";

class StudyEffectsCollector {
 public:
  // A new run of `studies` studies.
  void start(int studies);
  // Takes the field if it is a study's di or σdi^2 in the Hedges & Olkin
  // study table.
  void see(const FieldRecord& record) {
    see(record.place.section, record.place.table, record.place.study, record.place.codeName,
        record.value);
  }
  void see(std::string_view section, std::string_view table, int study, std::string_view codeName,
           float value);
  // The values; when the report ended before every study's di and σdi^2 were
  // computed, none is defined and each says why.
  heterogeneity::Results results() const;

 private:
  std::vector<heterogeneity::StudyEffect> effects_;
  std::vector<unsigned char> seen_;  // bit 1: di, bit 2: σdi^2
};

// One value of the section, in export order.
struct BeyondReportValue {
  std::string_view table;  // "heterogeneity", "DerSimonian-Laird", "REML", "Egger"
  const char* code;        // the code name (docs/labels.md)
  const heterogeneity::Value* value;
};
std::vector<BeyondReportValue> beyondReportValues(const heterogeneity::Results& results);

// The shortest decimal text that reads back to exactly `value`.
std::string shortestDoubleText(double value);

}  // namespace zelvant

#endif  // ZELVANT_RENDER_BEYOND_REPORT_H_
