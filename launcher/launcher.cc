#include "launcher/launcher.h"

#include <optional>
#include <string>

#include "platform/system_platform.h"

namespace zelvant {
namespace {

// The tone of a wrong key: 100 Hz for one clock tick.
constexpr int kWrongKeyHz = 100;
constexpr float kWrongKeyTicks = 1.0f;

}  // namespace

std::string_view chosenProgram(std::string_view key) {
  if (key == "1") return "zelvant2";
  if (key == "2") return "zelvant5";
  if (key == "3") return "zelvant4";
  return {};
}

int runLauncher(Console& console, Speaker& speaker, const ProgramRunner& runner) {
  console.clear();
  for (;;) {
    const std::optional<std::string> fileName = console.readLine(kFilePrompt);
    if (!fileName || fileName->empty()) break;

    std::string_view program;
    while (program.empty()) {
      console.writeLine(kChoiceLine);
      const std::optional<std::string> key = console.readKey();
      if (!key) {
        console.writeLine(kGoodBye);
        return 0;
      }
      program = chosenProgram(*key);
      if (program.empty()) speaker.tone(kWrongKeyHz, kWrongKeyTicks);
    }

    // The file name reaches the program as its one argument, exactly as the
    // user gave it: no shell ever sees it.
    const RunResult result = runner(console, program, *fileName);
    if (result.outcome == RunOutcome::notFound) {
      console.write(kNotFoundMessage);
      console.writeLine(program);
    } else if (result.outcome == RunOutcome::couldNotStart) {
      console.write(kCouldNotStartMessage);
      console.writeLine(program);
    }
  }
  console.writeLine(kGoodBye);
  return 0;
}

int runLauncher() {
  SystemPlatform system;
  Platform& platform = system.platform();
  return runLauncher(platform.console, platform.speaker,
                     [](Console& console, std::string_view program, std::string_view argument) {
                       return runProgram(console, program, argument);
                     });
}

}  // namespace zelvant
