#include "engine/driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <system_error>

#include "config/programs.h"
#include "platform/big5.h"
#include "tests/support/fakes.h"
#include "tests/support/report_checks.h"

namespace zelvant {
namespace {

using testing::FakePlatform;
using testing::SoundEvent;
using testing::toneEvent;

constexpr std::string_view kTwoStudies = "12,10,4,4,10,10\r\n11,10,2,3,20,15\r\n";

class DriverTest : public ::testing::Test {
 protected:
  static std::string golden(const std::string& name) {
    return testing::sourceFile("tests/golden/" + name);
  }
  // The argument the command line gives for `asGiven`.
  static CommandLineArgument argument(const std::string& asGiven) {
    const char* argv[] = {"zelvant2", asGiven.c_str()};
    return commandLineArgument(asGiven.empty() ? 1 : 2, argv, ConsoleEncoding::utf8);
  }
  static std::vector<SoundEvent> sweep() {
    std::vector<SoundEvent> tones;
    for (int hz = 100; hz <= 19900; hz += 200) tones.push_back(toneEvent(hz, 0.1f));
    for (int hz = 20000; hz >= 400; hz -= 200) tones.push_back(toneEvent(hz, 0.1f));
    return tones;
  }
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
  FakePlatform fake;
  fake.files.addFile("dir/data.txt", std::string(kTwoStudies));
  fake.files.addFile("dir/DATA.prn", "old report");
  EXPECT_EQ(runAnalysisProgram(kZelvant2Config, argument("dir/data.txt"), fake.platform),
            kExitReport);
  EXPECT_EQ(fake.files.contents("dir/DATA.prn"), golden("TWO-STUDIES.prn"));
  EXPECT_EQ(fake.files.contents("dir/data.txt"), kTwoStudies);
  EXPECT_EQ(fake.files.commits(), 1);
  EXPECT_EQ(fake.files.openOutputs(), 0);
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
  // The transcript has the message once, then the report's name.
  const std::string transcript = fake.console.finish();
  EXPECT_TRUE(
      transcript.ends_with("開始時間=1996-05-20    14:03:27\n我是正常結束的,請放心!!!\n"
                           "報表檔:dir/DATA.prn\n"))
      << transcript;
}

TEST_F(DriverTest, TimerBeepIsAShortTone) {
  FakePlatform fake;
  fake.files.addFile("data.txt", std::string(kTwoStudies));
  runAnalysisProgram(kZelvant2Config, argument("data.txt"), fake.platform);
  ASSERT_TRUE(fake.timer.handler);
  fake.speaker.events.clear();
  fake.timer.handler();
  EXPECT_EQ(fake.speaker.events, std::vector<SoundEvent>{toneEvent(1000, 0.1f)});
}

// One study ends the report with a fault, so the progress screen stays.
TEST_F(DriverTest, ProgressScreenAndAFaultDuringTheReport) {
  FakePlatform fake;
  fake.files.addFile("data.txt", "12,10,4,4,10,10\r\n");
  const int status = runAnalysisProgram(kZelvant2Config, argument("data.txt"), fake.platform);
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
  const std::string report = fake.files.contents("DATA.prn").value_or("");
  const std::string lastLine = report.substr(report.rfind("\r\n") + 2);
  EXPECT_EQ(lastLine.size(), 5u + 4 * 11);
}

TEST_F(DriverTest, LongArgumentWrapsIntoRowElevenAndIsOverwritten) {
  const std::string data = "/some/where/a-long-name.txt";
  // A Big5 console: one byte of a row's text is one column.
  FakePlatform fake("", ConsoleEncoding::big5);
  fake.files.addFile(data, "12,10,4,4,10,10\r\n");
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
  FakePlatform fake;
  fake.files.addFile("data.txt", "1,2,3\r\n");
  EXPECT_EQ(runAnalysisProgram(kZelvant2Config, argument("data.txt"), fake.platform), kExitFailure);
  EXPECT_EQ(fake.console.screen().trimmedRowText(1), "每筆資料非5項就是6項");
  EXPECT_EQ(fake.timer.starts, 0);
  EXPECT_TRUE(fake.speaker.events.empty());
  EXPECT_FALSE(fake.files.exists("DATA.prn"));
  EXPECT_EQ(fake.files.openOutputs() + fake.files.commits() + fake.files.abandons(), 0);
}

// Files the loader cannot read end the run with the platform's messages or
// the loader's own; none of them begins a report.
TEST_F(DriverTest, UnreadableDataFiles) {
  struct Case {
    const char* what;
    void (*prepare)(testing::FakeFileSystem&);
    const char* message;
  };
  const Case cases[] = {
      {"missing", [](testing::FakeFileSystem&) {}, "檔案找不到"},
      {"directory", [](testing::FakeFileSystem& f) { f.addDirectory("data.txt"); },
       "路徑或檔案存取錯誤"},
      {"too large",
       [](testing::FakeFileSystem& f) { f.addFile("data.txt", std::string((16 << 20) + 1, ' ')); },
       "資料檔太大,無法讀取"},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    c.prepare(fake.files);
    EXPECT_EQ(runAnalysisProgram(kZelvant2Config, argument("data.txt"), fake.platform),
              kExitFailure)
        << c.what;
    EXPECT_EQ(fake.console.screen().trimmedRowText(1), c.message) << c.what;
    EXPECT_EQ(fake.console.errors(), std::string(c.message) + "\n") << c.what;
    EXPECT_EQ(fake.timer.starts, 0) << c.what;
    EXPECT_EQ(fake.files.openOutputs() + fake.files.commits(), 0) << c.what;
  }
}

TEST_F(DriverTest, ReportNamedLikeTheDataFileIsRefused) {
  // Also when the data file's name is a link to the report.
  for (const char* name : {"X.prn", "link.prn"}) {
    FakePlatform fake;
    fake.files.addFile("X.prn", std::string(kTwoStudies));
    fake.files.addLink("link.prn", "X.prn");
    fake.files.addLink("LINK.prn", "X.prn");
    EXPECT_EQ(runAnalysisProgram(kZelvant2Config, argument(name), fake.platform), kExitFailure);
    EXPECT_EQ(fake.files.contents("X.prn"), kTwoStudies);
    EXPECT_EQ(fake.console.errors(), "報表檔名與資料檔相同,資料檔不會被覆蓋,請更改資料檔名\n");
    EXPECT_EQ(fake.timer.starts, 0);
    EXPECT_EQ(fake.files.openOutputs() + fake.files.commits(), 0);
  }
}

// A report that cannot be created (a directory of that name, a read-only old
// report, an unwritable place) ends the run with the access error after the
// progress screen, and the old report stays.
TEST_F(DriverTest, ReportThatCannotBeCreated) {
  struct Case {
    const char* what;
    void (*prepare)(testing::FakeFileSystem&);
  };
  const Case cases[] = {
      {"directory", [](testing::FakeFileSystem& f) { f.addDirectory("DATA.prn"); }},
      {"read-only",
       [](testing::FakeFileSystem& f) {
         f.addFile("DATA.prn", "old report");
         f.makeReadOnly("DATA.prn");
       }},
      {"no place",
       [](testing::FakeFileSystem& f) {
         f.addFile("DATA.prn", "old report");
         f.failCreate = true;
       }},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    fake.files.addFile("data.txt", std::string(kTwoStudies));
    c.prepare(fake.files);
    const std::optional<std::string> before = fake.files.contents("DATA.prn");
    EXPECT_EQ(runAnalysisProgram(kZelvant2Config, argument("data.txt"), fake.platform),
              kExitFailure)
        << c.what;
    EXPECT_EQ(fake.console.errors(), "路徑或檔案存取錯誤\n") << c.what;
    EXPECT_EQ(fake.console.screen().trimmedRowText(12), "路徑或檔案存取錯誤") << c.what;
    EXPECT_TRUE(fake.speaker.events.empty()) << c.what;
    EXPECT_FALSE(fake.timer.running) << c.what;
    EXPECT_EQ(fake.files.contents("DATA.prn"), before) << c.what;
    EXPECT_EQ(fake.files.contents("data.txt"), kTwoStudies) << c.what;
  }
}

// A write that fails (a full disk, a file-size limit, an I/O error), on the
// first piece, a later one or the commit, ends the run with the access error,
// never with the end sweep, and leaves the old report exactly as it was.
TEST_F(DriverTest, FailingWriteKeepsTheOldReport) {
  // 400 studies: a report of several pieces.
  std::string data;
  for (int i = 0; i < 200; ++i) data += kTwoStudies;
  struct Case {
    const char* what;
    int failAppend;
    bool failCommit;
  };
  for (const Case& c :
       {Case{"first write", 1, false}, Case{"second write", 2, false}, Case{"commit", 0, true}}) {
    FakePlatform fake;
    fake.files.addFile("data.txt", data);
    fake.files.addFile("DATA.prn", "old report");
    fake.files.failAppendNumber = c.failAppend;
    fake.files.failCommit = c.failCommit;
    EXPECT_EQ(runAnalysisProgram(kZelvant2Config, argument("data.txt"), fake.platform),
              kExitFailure)
        << c.what;
    EXPECT_EQ(fake.console.errors(), "路徑或檔案存取錯誤\n") << c.what;
    EXPECT_TRUE(fake.speaker.events.empty()) << c.what;
    EXPECT_EQ(fake.files.contents("DATA.prn"), "old report") << c.what;
    EXPECT_EQ(fake.files.contents("data.txt"), data) << c.what;
    EXPECT_EQ(fake.files.openOutputs(), 0) << c.what;
    EXPECT_EQ(fake.files.abandons(), 1) << c.what;
  }
}

// A statistic's fault keeps the report as far as it was computed, also when
// that report is too short to have been written out before the fault.
TEST_F(DriverTest, FaultKeepsThePartialReportInPlaceOfTheOld) {
  FakePlatform fake;
  fake.files.addFile("data.txt", "12,10,4,4,10,10\r\n");
  fake.files.addFile("DATA.prn", "old report");
  EXPECT_EQ(runAnalysisProgram(kZelvant2Config, argument("data.txt"), fake.platform), kExitFailure);
  const std::string report = fake.files.contents("DATA.prn").value_or("");
  EXPECT_EQ(report.substr(0, 20), golden("TWO-STUDIES.prn").substr(0, 20));
  EXPECT_EQ(report.find("===="), std::string::npos);
  EXPECT_EQ(fake.files.commits(), 1);
  EXPECT_EQ(fake.files.openOutputs(), 0);
}

// A timer without a thread to run on: the run goes on without the periodic
// beep and ends normally.
TEST_F(DriverTest, TimerThatCannotStartIsNoReasonToLoseTheRun) {
  class NoThreadTimer : public PeriodicTimer {
   public:
    void start(std::chrono::milliseconds, std::function<void()>) override {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    void stop() override {}
  } timer;
  FakePlatform fake;
  fake.files.addFile("data.txt", std::string(kTwoStudies));
  Platform platform{fake.platform.console, fake.speaker, fake.clock, timer, fake.files};
  EXPECT_EQ(runAnalysisProgram(kZelvant2Config, argument("data.txt"), platform), kExitReport);
  EXPECT_EQ(fake.files.contents("DATA.prn"), golden("TWO-STUDIES.prn"));
  EXPECT_EQ(fake.speaker.events, sweep());
  EXPECT_EQ(fake.console.errors(), "");
}

// Resource failures while the report is written end the run with a message
// and status 1, and the old report stays as it was (the new one abandoned).
TEST_F(DriverTest, ResourceFailureEndsWithAMessageAndKeepsTheOldReport) {
  struct Case {
    const char* what;
    void (*fail)();
    const char* message;
  };
  // The report's first piece goes out when it is closed.
  const Case cases[] = {
      {"memory", [] { throw std::bad_alloc(); }, "記憶體不足\n"},
      {"thread",
       [] {
         throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
       },
       "系統資源不足\n"},
  };
  for (const Case& c : cases) {
    // The file system fails the way the run's memory or threads would: in
    // the middle of the report.
    class FailingOnAppend : public testing::FakeFileSystem {
     public:
      explicit FailingOnAppend(void (*fail)()) : fail_(fail) {}
      std::unique_ptr<OutputFile> createReplacing(const std::string& path) override {
        class Failing : public OutputFile {
         public:
          Failing(std::unique_ptr<OutputFile> inner, void (*fail)())
              : inner_(std::move(inner)), fail_(fail) {}
          bool append(std::string_view) override {
            fail_();
            return false;
          }
          bool commit() override { return inner_->commit(); }
          void abandon() override { inner_->abandon(); }

         private:
          std::unique_ptr<OutputFile> inner_;
          void (*fail_)();
        };
        return std::make_unique<Failing>(FakeFileSystem::createReplacing(path), fail_);
      }

     private:
      void (*fail_)();
    } files(c.fail);
    files.addFile("data.txt", std::string(kTwoStudies));
    files.addFile("DATA.prn", "old report");
    FakePlatform fake;
    Platform platform{fake.platform.console, fake.speaker, fake.clock, fake.timer, files};
    EXPECT_EQ(runAnalysisProgram(kZelvant2Config, argument("data.txt"), platform), kExitFailure)
        << c.what;
    EXPECT_EQ(fake.console.errors(), c.message) << c.what;
    EXPECT_EQ(files.contents("DATA.prn"), "old report") << c.what;
    EXPECT_EQ(files.openOutputs(), 0) << c.what;
    EXPECT_FALSE(fake.timer.running) << c.what;
    EXPECT_TRUE(fake.speaker.events.empty()) << c.what;
  }
}

}  // namespace
}  // namespace zelvant
