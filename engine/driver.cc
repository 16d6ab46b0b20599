#include "engine/driver.h"

#include <chrono>
#include <new>
#include <string>
#include <system_error>

#include "engine/loader.h"
#include "engine/memo.h"
#include "engine/number_formatter.h"
#include "engine/report_name.h"
#include "engine/report_writer.h"
#include "engine/run_time_error.h"
#include "platform/shell_quote.h"

namespace zelvant {
namespace {

// The message of a resource failure; a console that cannot show it either
// leaves the exit status to tell.
void writeMessageIfPossible(Console& console, std::string_view message) {
  try {
    console.writeEndingMessage(message);
  } catch (const std::exception&) {
  }
}

// The handler of the 3-second timer: a short tone, touching no data.
void timerBeep(Speaker& speaker) { speaker.tone(1000, 0.1f); }

// Switches the timer off when the report is done or a fault ends the run. A
// timer that cannot start (no thread to be had) is no reason to lose the run:
// it goes on without the periodic beep.
class ArmedTimer {
 public:
  ArmedTimer(PeriodicTimer& timer, Speaker& speaker) : timer_(timer) {
    try {
      timer_.start(std::chrono::milliseconds(3000), [&speaker] { timerBeep(speaker); });
    } catch (const std::system_error&) {
    }
  }
  ~ArmedTimer() { timer_.stop(); }
  ArmedTimer(const ArmedTimer&) = delete;
  ArmedTimer& operator=(const ArmedTimer&) = delete;

 private:
  PeriodicTimer& timer_;
};

void showProgressScreen(const ProgramConfig& config, const CommandLineArgument& argument,
                        Platform& platform) {
  Console& console = platform.console;
  console.locate(10, 15);
  console.write(config.title);
  console.writeName(argument.text);
  console.write("程式執行中......每隔三秒鐘會發出聲音,直到結束。");
  console.endLine();
  const DateTimeText start = platform.clock.now();
  console.locate(11, 25);
  console.write("開始時間=" + start.date + "    " + start.time);
  console.endLine();
}

// The sweep writes its end message after every tone; a transcript has it
// once, followed by the report's name as a shell reads it.
void playEndSweep(Platform& platform, const std::string& reportName) {
  constexpr std::string_view kEndMessage = "我是正常結束的,請放心!!!";
  Console& console = platform.console;
  bool first = true;
  const auto endMessage = [&] {
    if (first) {
      console.writeLine(kEndMessage);
    } else {
      console.writeScreenLine(kEndMessage);
    }
    first = false;
  };
  for (int hz = 100; hz <= 20000; hz += 200) {
    platform.speaker.tone(hz, 0.1f);
    endMessage();
  }
  for (int hz = 20000; hz >= 300; hz -= 200) {
    platform.speaker.tone(hz, 0.1f);
    endMessage();
  }
  console.writeTranscriptLine("報表檔:", quotedForShell(reportName));
}

}  // namespace

int runAnalysisProgram(const ProgramConfig& config, const CommandLineArgument& argument,
                       Platform& platform) {
  Console& console = platform.console;
  console.clear();
  if (argument.asGiven.empty()) {
    console.writeEndingMessage("命令格式錯誤");
    console.writeEndingMessage("C:\\>zelvant 資料檔名");
    return kExitUsage;
  }
  try {
    const std::string reportName = reportFileName(argument);
    if (platform.files.sameFile(argument.asGiven, reportName)) {
      console.writeEndingMessage("報表檔名與資料檔相同,資料檔不會被覆蓋,請更改資料檔名");
      return kExitFailure;
    }
    std::unique_ptr<Analysis> analysis =
        loadStudyTable(config, platform.files, argument.asGiven, console, platform.speaker);
    // The fast evaluation: every value computed once per state of its inputs.
    Memo memo(analysis->k());
    analysis->memo = &memo;
    console.clear();
    {
      ArmedTimer timer(platform.timer, platform.speaker);
      showProgressScreen(config, argument, platform);
      console.flush();  // the progress screen is seen while the report is written
      writeReport(*analysis, platform.files.createReplacing(reportName));
    }
    playEndSweep(platform, reportName);
    return kExitReport;
  } catch (const RunTimeFault& fault) {
    console.writeEndingMessage(messageText(fault.error));
    if (fault.place) console.writeEndingMessage(faultPlaceText(*fault.place));
    return kExitFailure;
  } catch (const FieldOverflow&) {
    console.clear();
    console.writeEndingMessage("資料超出位數,導致格式失效!");
    platform.speaker.beep();
    return kExitFailure;
  } catch (const ProgramEnd& end) {
    return end.exitStatus;
  } catch (const std::bad_alloc&) {
    // A memory limit: the report being written was abandoned on the way here,
    // and what the run held is free again for the message.
    writeMessageIfPossible(console, kOutOfMemoryMessage);
    return kExitFailure;
  } catch (const std::system_error&) {
    // No thread or another resource of the system to be had.
    writeMessageIfPossible(console, kOutOfResourcesMessage);
    return kExitFailure;
  }
}

}  // namespace zelvant
