// The whole report of a small table loaded from arbitrary bytes, once with the
// fast evaluation and once with the defining one: both must write the same
// bytes and end the same way, and no field may read inf or nan. The first
// byte chooses the program; tables of more than 8 studies are skipped so that
// the defining evaluation stays fast.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/programs.h"
#include "engine/loader.h"
#include "engine/memo.h"
#include "engine/number_formatter.h"
#include "engine/report.h"
#include "engine/report_writer.h"
#include "engine/run_time_error.h"
#include "platform/console.h"
#include "tests/support/counting_speaker.h"

namespace {

using zelvant::testing::CountingSpeaker;

constexpr int kMaxStudies = 8;

struct Outcome {
  std::string bytes;
  std::string ending;
  int beeps = 0;
};

std::optional<Outcome> run(const zelvant::ProgramConfig& config, std::string_view data, bool fast) {
  zelvant::Console console;
  CountingSpeaker speaker;
  std::unique_ptr<zelvant::Analysis> analysis;
  try {
    analysis = zelvant::loadStudyTableFromBytes(config, data, console, speaker);
  } catch (const zelvant::RunTimeFault&) {
    return std::nullopt;
  } catch (const zelvant::ProgramEnd&) {
    return std::nullopt;
  }
  if (analysis->k() > kMaxStudies) return std::nullopt;
  std::optional<zelvant::Memo> memo;
  if (fast) {
    memo.emplace(analysis->k());
    analysis->memo = &*memo;
  }
  zelvant::Report report;
  Outcome outcome;
  try {
    zelvant::writeReportBody(*analysis, report);
    outcome.ending = "complete";
  } catch (const zelvant::RunTimeFault& fault) {
    outcome.ending = std::string(zelvant::messageText(fault.error));
  } catch (const zelvant::FieldOverflow&) {
    outcome.ending = "field overflow";
  } catch (const zelvant::ProgramEnd& end) {
    outcome.ending = "end " + std::to_string(end.exitStatus);
  }
  outcome.bytes = report.contents();
  outcome.beeps = speaker.beeps;
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const zelvant::ProgramConfig* const kConfigs[] = {
      &zelvant::kZelvant2Config, &zelvant::kZelvant5Config, &zelvant::kZelvant4Config};
  const zelvant::ProgramConfig& config = *kConfigs[data[0] % 3];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  const std::optional<Outcome> fast = run(config, bytes, true);
  if (!fast) return 0;
  const std::optional<Outcome> defining = run(config, bytes, false);
  if (!defining) std::abort();  // the same bytes loaded once
  if (fast->ending != defining->ending || fast->bytes != defining->bytes ||
      fast->beeps != defining->beeps) {
    std::abort();
  }
  // The report is ASCII apart from Big5 labels, whose bytes never form these.
  for (std::string_view bad : {"inf", "INF", "nan", "NAN", "Inf", "NaN"}) {
    if (fast->bytes.find(bad) != std::string::npos) std::abort();
  }
  if (fast->ending == "complete" && fast->bytes.size() < 1000) std::abort();
  return 0;
}
