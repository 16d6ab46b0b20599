// The report file on disk: written beside its final name and renamed into
// place, never leaving a temporary file, also when a signal ends the run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/report.h"
#include "engine/run_time_error.h"

namespace zelvant {
namespace {

namespace fs = std::filesystem;

class ReportFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zelvant-report-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      result.push_back(entry.path().filename().string());
    }
    std::sort(result.begin(), result.end());
    return result;
  }
  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void writeFile(const fs::path& path, const std::string& text) const {
    std::ofstream(path, std::ios::binary) << text;
  }

  fs::path dir_;
};

TEST_F(ReportFileTest, TerminationSignalWhileOpenLeavesOldReportAndNoTemporary) {
  const fs::path path = dir_ / "DATA.prn";
  writeFile(path, "old report");
  for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Report report(path.string());
      report.write("a new report, never finished");
      report.endLine();
      // More than the buffer, so part of it is on disk when the signal comes.
      report.rule("=", 1 << 17);
      ::raise(signalNumber);
      std::_Exit(99);  // not reached: the signal ends the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signalNumber;
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    EXPECT_EQ(contents(path), "old report");
    EXPECT_EQ(names(), std::vector<std::string>{"DATA.prn"});
  }
}

TEST_F(ReportFileTest, ClosedReportReplacesOldOneAndFaultKeepsWhatWasWritten) {
  const fs::path path = dir_ / "DATA.prn";
  writeFile(path, "old report");
  {
    Report report(path.string());
    report.write("first line");
    report.endLine();
    EXPECT_EQ(contents(path), "old report");  // replaced only at the end
    report.close();
  }
  EXPECT_EQ(contents(path), "first line\r\n");
  try {
    Report report(path.string());
    report.write("cut");
    endRun(RunTimeError::divisionByZero);
  } catch (const RunTimeFault&) {
  }
  EXPECT_EQ(contents(path), "cut");
  EXPECT_EQ(names(), std::vector<std::string>{"DATA.prn"});
}

TEST_F(ReportFileTest, NameTooLongForTheUsualTemporaryStillGetsItsReport) {
  // 250 bytes: a valid name, but "." + name + ".PID.N.tmp" is not.
  const std::string name = std::string(246, 'A') + ".prn";
  const fs::path path = dir_ / name;
  {
    Report report(path.string());
    report.write("report");
    report.close();
  }
  EXPECT_EQ(contents(path), "report");
  EXPECT_EQ(names(), std::vector<std::string>{name});
}

TEST_F(ReportFileTest, DirectoryOfTheReportNameIsRefusedBeforeAnythingIsWritten) {
  const fs::path path = dir_ / "DATA.prn";
  fs::create_directory(path);
  try {
    Report report(path.string());
    FAIL() << "a directory accepted as the report";
  } catch (const RunTimeFault& fault) {
    EXPECT_EQ(fault.error, RunTimeError::pathOrFileAccess);
  }
  EXPECT_TRUE(fs::is_empty(path));
  EXPECT_EQ(names(), std::vector<std::string>{"DATA.prn"});

  // A missing directory cannot hold the report either.
  try {
    Report report((dir_ / "missing" / "DATA.prn").string());
    FAIL() << "a report created in a missing directory";
  } catch (const RunTimeFault& fault) {
    EXPECT_EQ(fault.error, RunTimeError::pathOrFileAccess);
  }
}

// The console's own handler (which restores the terminal) still runs when a
// signal ends a run with its report open, after the temporary file is gone.
// The test runs in a fresh process, where no report has installed its
// handlers yet; the handler's exit status tells what it found.
TEST_F(ReportFileTest, SignalStillReachesTheHandlerInstalledBefore) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static fs::path directory;
        directory = dir_;
        writeFile(dir_ / "DATA.prn", "old report");
        ::signal(SIGTERM, [](int) {
          int entries = 0;
          for (const auto& entry : fs::directory_iterator(directory)) {
            entries += entry.path().filename() == "DATA.prn" ? 1 : 100;
          }
          ::_exit(entries == 1 && contents(directory / "DATA.prn") == "old report" ? 7 : 8);
        });
        Report report((dir_ / "DATA.prn").string());
        report.write("half");
        ::raise(SIGTERM);
      },
      ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace zelvant
