// The values beyond the report that the modern outputs add to a run:
// heterogeneity, random-effects pooling, the prediction interval and Egger's
// test, from each study's di and σdi^2 exactly as the report's Hedges & Olkin
// study table holds them. The collector takes them from the printed fields as
// they pass, so nothing is computed again, and hands them to the statistics
// (meta/heterogeneity.h) widened to double; the reasons of values that are
// not defined are worded here.
#ifndef ZELVANT_RENDER_HETEROGENEITY_VALUES_H_
#define ZELVANT_RENDER_HETEROGENEITY_VALUES_H_

#include <string_view>
#include <vector>

#include "engine/field_place.h"
#include "meta/heterogeneity.h"
#include "render/shortest_text.h"

namespace zelvant {

namespace heterogeneity = meta::heterogeneity;

// The section of these values in the export and on the page.
inline constexpr std::string_view kBeyondReportSection = "beyond the report";

// What a column of the report gives the collector: a study's di or its
// σdi^2 in the Hedges & Olkin study table, or nothing.
enum class StudyEffectPart : unsigned char { none, d, variance };
StudyEffectPart studyEffectPart(std::string_view section, std::string_view table,
                                std::string_view codeName);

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
           float value) {
    take(studyEffectPart(section, table, codeName), study, value);
  }
  // The same with the column's part found beforehand (once per column).
  void take(StudyEffectPart part, int study, float value) {
    if (part == StudyEffectPart::none || study < 1 ||
        static_cast<std::size_t>(study) > effects_.size())
      return;
    const auto i = static_cast<std::size_t>(study - 1);
    if (part == StudyEffectPart::d) {
      effects_[i].d = value;
      seen_[i] |= 1;
    } else {
      effects_[i].variance = value;
      seen_[i] |= 2;
    }
  }
  // The values; when the report ended before every study's di and σdi^2 were
  // computed, none is defined and each says why.
  heterogeneity::Results results() const;

 private:
  struct Effect {  // as the report's fields hold them
    float d = 0;
    float variance = 0;
  };
  std::vector<Effect> effects_;
  std::vector<unsigned char> seen_;  // bit 1: di, bit 2: σdi^2
};

// One value of the section, in export order.
struct BeyondReportValue {
  std::string_view table;  // "heterogeneity", "DerSimonian-Laird", "REML", "Egger"
  const char* code;        // the code name (docs/labels.md)
  const heterogeneity::Value* value;
};
std::vector<BeyondReportValue> beyondReportValues(const heterogeneity::Results& results);

// Why a value is not defined, as the renderings show it.
std::string_view reasonText(heterogeneity::Reason reason);

}  // namespace zelvant

#endif  // ZELVANT_RENDER_HETEROGENEITY_VALUES_H_
