// The menu launcher `main`: asks for a data file and one of the three analysis
// programs, runs that program on the file, waits for it to end and asks again
// until the reply to the file prompt is empty.
#ifndef ZELVANT_LAUNCHER_LAUNCHER_H_
#define ZELVANT_LAUNCHER_LAUNCHER_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/process.h"
#include "platform/speaker.h"

namespace zelvant {

inline constexpr std::string_view kFilePrompt = "請輸入你要分析的資料檔(不輸入代表結束):";
inline constexpr std::string_view kChoiceLine =
    "請選擇你要執行的程式:1.有方向檢定  2.無方向檢定  3.相關係數";
inline constexpr std::string_view kGoodBye = "Good Bye!";
// A program that is nowhere to be found, one that was found but would not
// start, and one the system could not pass the file name to; the program's
// name follows.
inline constexpr std::string_view kNotFoundMessage = "錯誤的命令或檔案名稱:";
inline constexpr std::string_view kCouldNotStartMessage = "程式無法執行:";
inline constexpr std::string_view kArgumentTooLongMessage = "檔案名稱太長,系統無法傳給程式:";

// The line after a program that did not end normally: "程式未正常結束:zelvant2,結束碼=1"
// or "程式被訊號中止:zelvant2,訊號=SIGKILL"; empty after a normal end (exit status 0).
std::string runEndLine(std::string_view program, const RunResult& result);

// Starts `program` with `argument` as its only argument on the console and
// waits for it to end. A real run uses runProgram (platform/process.h).
using ProgramRunner =
    std::function<RunResult(Console& console, std::string_view program, std::string_view argument)>;

// The program started for a choice key ("1", "2", "3"); empty for any other key.
std::string_view chosenProgram(std::string_view key);

// The whole dialogue; a file name may be at most `longestName` bytes long.
// Returns the exit status: 0 when every program asked for ran and ended with
// exit status 0, else 1.
int runLauncher(Console& console, Speaker& speaker, const ProgramRunner& runner,
                std::size_t longestName = kLongestPath);

// The program's main: the system's console, speaker and programs.
int runLauncher();

}  // namespace zelvant

#endif  // ZELVANT_LAUNCHER_LAUNCHER_H_
