#include "launcher/launcher.h"

#include <optional>
#include <string>

#include "launcher/reply.h"
#include "platform/system_platform.h"

namespace zelvant {
namespace {

// The tone of a wrong key: 100 Hz for one clock tick.
constexpr int kWrongKeyHz = 100;
constexpr float kWrongKeyTicks = 1.0f;

// What the console reads of a reply line: a name and its quotes, with room
// for blanks around it; the rest of a longer line is read but not kept.
std::size_t replyLimit(std::size_t longestName) { return 2 * longestName + 2; }

// The data file name, or nullopt when the dialogue ends (an empty reply or
// the end of input). A refused reply is said so and asked for again.
std::optional<std::string> askFileName(Console& console, std::size_t longestName) {
  for (;;) {
    const std::optional<InputLine> line = console.readLine(kFilePrompt, replyLimit(longestName));
    if (!line) return std::nullopt;
    FileReply reply = fileReply(*line, longestName);
    switch (reply.kind) {
      case FileReply::Kind::name:
        return std::move(reply.name);
      case FileReply::Kind::empty:
        return std::nullopt;
      case FileReply::Kind::refused:
        console.writeLine(reply.message);
        break;
    }
  }
}

// The program for the next valid key, or empty at the end of input.
std::string_view askProgram(Console& console, Speaker& speaker) {
  for (;;) {
    console.writeLine(kChoiceLine);
    const std::optional<std::string> key = console.readKey();
    if (!key) return {};
    const std::string_view program = chosenProgram(*key);
    if (!program.empty()) return program;
    speaker.tone(kWrongKeyHz, kWrongKeyTicks);
  }
}

// Says how a run went unless it ended normally; returns whether it did.
bool reportRun(Console& console, std::string_view program, const RunResult& result) {
  std::string line;
  switch (result.outcome) {
    case RunOutcome::notFound:
      line = std::string(kNotFoundMessage) + std::string(program);
      break;
    case RunOutcome::couldNotStart:
      line = std::string(kCouldNotStartMessage) + std::string(program);
      break;
    case RunOutcome::argumentTooLong:
      line = std::string(kArgumentTooLongMessage) + std::string(program);
      break;
    case RunOutcome::ended:
      line = runEndLine(program, result);
      break;
  }
  if (line.empty()) return true;
  if (console.screen().column() != 1) console.endLine();
  console.writeLine(line);
  return false;
}

}  // namespace

std::string runEndLine(std::string_view program, const RunResult& result) {
  if (result.signal != 0) {
    const std::string name =
        result.signalName.empty() ? std::to_string(result.signal) : result.signalName;
    return "程式被訊號中止:" + std::string(program) + ",訊號=" + name;
  }
  if (result.exitStatus != 0) {
    return "程式未正常結束:" + std::string(program) +
           ",結束碼=" + std::to_string(result.exitStatus);
  }
  return {};
}

std::string_view chosenProgram(std::string_view key) {
  if (key == "1") return "zelvant2";
  if (key == "2") return "zelvant5";
  if (key == "3") return "zelvant4";
  return {};
}

int runLauncher(Console& console, Speaker& speaker, const ProgramRunner& runner,
                std::size_t longestName) {
  console.clear();
  bool allEnded = true;
  for (;;) {
    const std::optional<std::string> fileName = askFileName(console, longestName);
    if (!fileName) break;
    const std::string_view program = askProgram(console, speaker);
    if (program.empty()) break;
    // The file name reaches the program as its one argument, exactly as the
    // user gave it: no shell ever sees it.
    const RunResult result = runner(console, program, *fileName);
    if (!reportRun(console, program, result)) allEnded = false;
  }
  console.writeLine(kGoodBye);
  return allEnded ? 0 : 1;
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
