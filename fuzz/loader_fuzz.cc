// The loader of both record layouts on arbitrary bytes: every input either
// loads a table within the capacity whose cells and totals are finite, or ends
// with a run-time fault or the program's own message.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/programs.h"
#include "engine/loader.h"
#include "engine/run_time_error.h"
#include "platform/console.h"
#include "tests/support/counting_speaker.h"

namespace {

using zelvant::testing::CountingSpeaker;

void loadOnce(const zelvant::ProgramConfig& config, std::string_view bytes) {
  zelvant::Console console;
  CountingSpeaker speaker;
  try {
    const auto analysis = zelvant::loadStudyTableFromBytes(config, bytes, console, speaker);
    const zelvant::Analysis& a = *analysis;
    if (a.k() < 1 || a.k() > zelvant::StudyTable::kCapacity) std::abort();
    if (a.studyCount != static_cast<float>(a.k())) std::abort();
    if (!std::isfinite(a.sumN1) || !std::isfinite(a.sumN2)) std::abort();
    for (int i = 1; i <= a.k(); ++i) {
      for (int j = 1; j <= 6; ++j) {
        if (!std::isfinite(a.table.cell(i, j))) std::abort();
      }
    }
  } catch (const zelvant::RunTimeFault&) {
  } catch (const zelvant::ProgramEnd& end) {
    if (end.exitStatus != 1) std::abort();
  }
  if (speaker.tones != 0 || speaker.beeps != 0) std::abort();  // the loader never sounds
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  loadOnce(zelvant::kZelvant2Config, bytes);
  loadOnce(zelvant::kZelvant4Config, bytes);
  return 0;
}
