/*
 * Feeds a console from a string, collects its two outputs in strings and counts recorded sounds by
 * kind.
 */
#include "tests/support/fakes.h"

#include <algorithm>

namespace zelvant::testing {

int RecordingSpeaker::beepCount() const {
  return static_cast<int>(std::count_if(events.begin(), events.end(), [](const SoundEvent& e) {
    return e.kind == SoundEvent::Kind::beep;
  }));
}

int RecordingSpeaker::toneCount() const { return static_cast<int>(events.size()) - beepCount(); }

std::unique_ptr<ConsoleInput> scriptedInput(std::string script, ConsoleEncoding encoding) {
  // Shared, so that copies of the reader advance one common position in one script.
  auto bytes = std::make_shared<std::string>(std::move(script));
  auto position = std::make_shared<std::size_t>(0);
  return std::make_unique<StreamInput>(
      [bytes, position]() -> int {
        if (*position >= bytes->size()) return -1;
        // Without the cast a byte 0xFF could come back as -1 and read as the end of the script.
        return static_cast<unsigned char>((*bytes)[(*position)++]);
      },
      encoding);
}

TranscriptConsole::TranscriptConsole(std::string script, ConsoleEncoding encoding)
    : console_(std::make_unique<Console>(
          encoding,
          std::make_unique<TranscriptOutput>([this](std::string_view b) { out_ += b; },
                                             [this](std::string_view b) { err_ += b; }),
          scriptedInput(std::move(script), encoding))) {}

std::string TranscriptConsole::finish() {
  // Destroying the console brings out its last line; console(), screen() and transcript() must not
  // be called after this.
  console_.reset();
  return out_;
}

}  // namespace zelvant::testing
