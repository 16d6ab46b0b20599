#include "engine/analysis.h"

#include <bit>
#include <cstdint>

#include "engine/report.h"
#include "engine/run_time_error.h"

namespace zelvant {

void selectorFault(const Analysis& analysis, int beeps) {
  for (int i = 0; i < beeps; ++i) analysis.speaker.beep();
  throw ProgramEnd{1};
}

void fieldOfStored(Analysis& a, Report& report, float& stored) {
  const float before = stored;
  report.field(stored);
  if (a.memo && std::bit_cast<std::uint32_t>(before) != std::bit_cast<std::uint32_t>(stored))
    a.memo->tableChanged();
}

Memo::Memo(int studies)
    : perStudy_(static_cast<std::size_t>(PerStudyValue::count) * 2,
                std::vector<Entry>(static_cast<std::size_t>(studies))) {}

}  // namespace zelvant
