#include "engine/driver.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/programs.h"
#include "platform/big5.h"
#include "tests/support/fakes.h"

namespace zelvant {
namespace {

using testing::FakePlatform;
using testing::SoundEvent;
using testing::toneEvent;

constexpr std::string_view kTwoStudies = "12,10,4,4,10,10\r\n11,10,2,3,20,15\r\n";

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("zelvant-driver-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // Writes a data file and returns its path as a user would give it.
  std::string dataFile(const std::string& name, std::string_view bytes) {
    std::ofstream(directory_ / name, std::ios::binary) << bytes;
    return (directory_ / name).string();
  }
  static std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // The argument the command line gives for `asGiven`.
  static CommandLineArgument argument(const std::string& asGiven) {
    const char* argv[] = {"zelvant2", asGiven.c_str()};
    return commandLineArgument(asGiven.empty() ? 1 : 2, argv, ConsoleEncoding::utf8);
  }
  std::vector<SoundEvent> sweep() const {
    std::vector<SoundEvent> tones;
    for (int hz = 100; hz <= 19900; hz += 200) tones.push_back(toneEvent(hz, 0.1f));
    for (int hz = 20000; hz >= 400; hz -= 200) tones.push_back(toneEvent(hz, 0.1f));
    return tones;
  }

  std::filesystem::path directory_;
};

TEST_F(DriverTest, UsageWithoutArgument) {
  for (const char* given : {"", "   "}) {
    FakePlatform fake;
    const char* argv[] = {"zelvant2", given};
    const int status = runAnalysisProgram(
        kZelvant2Config, commandLineArgument(*given ? 2 : 1, argv, ConsoleEncoding::utf8),
        fake.platform);
    EXPECT_EQ(status, kExitUsage);
    EXPECT_EQ(fake.console.screen().trimmedRowText(1), "命令格式錯誤");
    EXPECT_EQ(fake.console.screen().trimmedRowText(2), "C:\\>zelvant 資料檔名");
    EXPECT_EQ(fake.console.screen().trimmedRowText(3), "");
    EXPECT_EQ(fake.console.errors(), "命令格式錯誤\nC:\\>zelvant 資料檔名\n");
    EXPECT_TRUE(fake.speaker.events.empty());
    EXPECT_EQ(fake.timer.starts, 0);
  }
}

TEST_F(DriverTest, NormalRunWritesTheReportAndPlaysTheSweep) {
  const std::string data = dataFile("data.txt", kTwoStudies);
  FakePlatform fake;
  EXPECT_EQ(runAnalysisProgram(kZelvant2Config, argument(data), fake.platform), kExitReport);
  EXPECT_EQ(contents(directory_ / "DATA.prn"),
            contents(std::string(ZELVANT_SOURCE_DIR) + "/tests/golden/TWO-STUDIES.prn"));
  EXPECT_EQ(contents(data), kTwoStudies);
  // The report was written in less than 3 seconds: no periodic beep, only the sweep.
  EXPECT_EQ(fake.speaker.events, sweep());
  EXPECT_EQ(fake.timer.period, std::chrono::milliseconds(3000));
  EXPECT_EQ(fake.timer.starts, 1);
  EXPECT_FALSE(fake.timer.running);
  // The screen is full of the end message; the progress lines scrolled away.
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(fake.console.screen().trimmedRowText(row), "我是正常結束的,請放心!!!") << row;
  }
  EXPECT_EQ(fake.console.screen().trimmedRowText(25), "");
}

TEST_F(DriverTest, TimerBeepIsAShortTone) {
  const std::string data = dataFile("data.txt", kTwoStudies);
  FakePlatform fake;
  runAnalysisProgram(kZelvant2Config, argument(data), fake.platform);
  ASSERT_TRUE(fake.timer.handler);
  fake.speaker.events.clear();
  fake.timer.handler();
  EXPECT_EQ(fake.speaker.events, std::vector<SoundEvent>{toneEvent(1000, 0.1f)});
}

// One study ends the report with a fault, so the progress screen stays.
TEST_F(DriverTest, ProgressScreenAndAFaultDuringTheReport) {
  dataFile("data.txt", "12,10,4,4,10,10\r\n");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(directory_);
  FakePlatform fake;
  const int status = runAnalysisProgram(kZelvant2Config, argument("data.txt"), fake.platform);
  std::filesystem::current_path(previous);
  EXPECT_EQ(status, kExitFailure);
  const Screen& screen = fake.console.screen();
  EXPECT_EQ(
      screen.trimmedRowText(10),
      std::string(14, ' ') + "Zelvant2 DATA.TXT程式執行中......每隔三秒鐘會發出聲音,直到結束。");
  EXPECT_EQ(screen.trimmedRowText(11), std::string(24, ' ') + "開始時間=1996-05-20    14:03:27");
  EXPECT_EQ(screen.trimmedRowText(12), "除數為 0");
  // The place of the fault follows the system's message.
  constexpr std::string_view kPlace = "錯誤發生在 Hedges&Olkin(1985) 第1筆資料的 Qi,報表到此為止";
  EXPECT_EQ(screen.trimmedRowText(13), kPlace);
  EXPECT_EQ(fake.console.errors(), "除數為 0\n" + std::string(kPlace) + "\n");
  EXPECT_TRUE(fake.speaker.events.empty());  // no end sweep
  EXPECT_FALSE(fake.timer.running);
  // The report stops in the first leave-one-out row, at Qi (0 / 0).
  const std::string report = contents(directory_ / "DATA.prn");
  const std::string lastLine = report.substr(report.rfind("\r\n") + 2);
  EXPECT_EQ(lastLine.size(), 5u + 4 * 11);
}

TEST_F(DriverTest, LongArgumentWrapsIntoRowElevenAndIsOverwritten) {
  const std::string data = dataFile("a-long-name.txt", "12,10,4,4,10,10\r\n");
  // A Big5 console: one byte of a row's text is one column.
  FakePlatform fake("", ConsoleEncoding::big5);
  runAnalysisProgram(kZelvant2Config, argument(data), fake.platform);
  const std::string row10 = std::string(14, ' ') + "Zelvant2 " + argument(data).text +
                            toBig5("程式執行中......每隔三秒鐘會發出聲音,直到結束。");
  ASSERT_GT(row10.size(), 80u);
  // Row 10 holds the first 80 columns, the rest continues in row 11, whose
  // columns from 25 on the start time overwrites.
  EXPECT_EQ(fake.console.screen().rowText(10), row10.substr(0, 80));
  const std::string row11 = fake.console.screen().rowText(11);
  const std::string continuation = row10.substr(80);
  EXPECT_EQ(row11.substr(0, 24), (continuation + std::string(24, ' ')).substr(0, 24));
  EXPECT_EQ(row11.substr(24, 31), toBig5("開始時間=1996-05-20    14:03:27"));
}

TEST_F(DriverTest, RejectedDataFileEndsBeforeTheProgressScreen) {
  const std::string data = dataFile("data.txt", "1,2,3\r\n");
  FakePlatform fake;
  EXPECT_EQ(runAnalysisProgram(kZelvant2Config, argument(data), fake.platform), kExitFailure);
  EXPECT_EQ(fake.console.screen().trimmedRowText(1), "每筆資料非5項就是6項");
  EXPECT_EQ(fake.timer.starts, 0);
  EXPECT_TRUE(fake.speaker.events.empty());
  EXPECT_FALSE(std::filesystem::exists(directory_ / "DATA.prn"));
}

TEST_F(DriverTest, MissingDataFile) {
  FakePlatform fake;
  EXPECT_EQ(runAnalysisProgram(kZelvant2Config, argument((directory_ / "none.txt").string()),
                               fake.platform),
            kExitFailure);
  EXPECT_EQ(fake.console.screen().trimmedRowText(1), "檔案找不到");
}

TEST_F(DriverTest, ReportNamedLikeTheDataFileIsRefused) {
  const std::string data = dataFile("X.prn", kTwoStudies);
  FakePlatform fake;
  EXPECT_EQ(runAnalysisProgram(kZelvant2Config, argument(data), fake.platform), kExitFailure);
  EXPECT_EQ(contents(data), kTwoStudies);
  EXPECT_NE(fake.console.errors().find("報表檔名與資料檔相同"), std::string::npos);
  EXPECT_EQ(fake.timer.starts, 0);
}

TEST_F(DriverTest, ReportThatCannotBeCreated) {
  // The report's name is a directory: nothing can replace it.
  const std::string data = dataFile("data.txt", kTwoStudies);
  std::filesystem::create_directory(directory_ / "DATA.prn");
  FakePlatform fake;
  EXPECT_EQ(runAnalysisProgram(kZelvant2Config, argument(data), fake.platform), kExitFailure);
  EXPECT_EQ(fake.console.errors(), "路徑或檔案存取錯誤\n");
  EXPECT_TRUE(fake.speaker.events.empty());
  EXPECT_TRUE(std::filesystem::is_directory(directory_ / "DATA.prn"));
  for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
}

// A write that fails (here: beyond the file size limit, as on a full disk)
// ends the run with the access error, never with the end sweep.
TEST_F(DriverTest, FailingWriteIsAFault) {
  const std::string data = dataFile("data.txt", kTwoStudies);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    FakePlatform fake;
    const int status = runAnalysisProgram(kZelvant2Config, argument(data), fake.platform);
    const bool ok = status == kExitFailure && fake.console.errors() == "路徑或檔案存取錯誤\n" &&
                    fake.speaker.events.empty();
    ::_exit(ok ? 0 : 1);
  }
  int waitStatus = 0;
  ASSERT_EQ(::waitpid(child, &waitStatus, 0), child);
  ASSERT_TRUE(WIFEXITED(waitStatus));
  EXPECT_EQ(WEXITSTATUS(waitStatus), 0);
}

}  // namespace
}  // namespace zelvant
