// The menu launcher `main`: asks for a data file and one of the three analysis
// programs, runs that program on the file, waits for it to end and asks again
// until the reply to the file prompt is empty.
#ifndef ZELVANT_LAUNCHER_LAUNCHER_H_
#define ZELVANT_LAUNCHER_LAUNCHER_H_

#include <functional>
#include <string_view>

#include "platform/console.h"
#include "platform/process.h"
#include "platform/speaker.h"

namespace zelvant {

inline constexpr std::string_view kFilePrompt = "請輸入你要分析的資料檔(不輸入代表結束):";
inline constexpr std::string_view kChoiceLine =
    "請選擇你要執行的程式:1.有方向檢定  2.無方向檢定  3.相關係數";
inline constexpr std::string_view kGoodBye = "Good Bye!";
// A program that is nowhere to be found, and one that was found but would not
// start; the program's name follows.
inline constexpr std::string_view kNotFoundMessage = "錯誤的命令或檔案名稱:";
inline constexpr std::string_view kCouldNotStartMessage = "程式無法執行:";

// Starts `program` with `argument` as its only argument on the console and
// waits for it to end. A real run uses runProgram (platform/process.h).
using ProgramRunner =
    std::function<RunResult(Console& console, std::string_view program, std::string_view argument)>;

// The program started for a choice key ("1", "2", "3"); empty for any other key.
std::string_view chosenProgram(std::string_view key);

// The whole dialogue. Returns the exit status: 0 (it ends only by an empty
// reply or the end of input).
int runLauncher(Console& console, Speaker& speaker, const ProgramRunner& runner);

// The program's main: the system's console, speaker and programs.
int runLauncher();

}  // namespace zelvant

#endif  // ZELVANT_LAUNCHER_LAUNCHER_H_
