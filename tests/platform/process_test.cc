/*
 * Starts a small shell script through runProgram and judges the call by what the script leaves
 * behind: a file with its arguments, and exit status 3, which a run that failed to start would
 * hardly give. The fixture hands PATH and the output file's name to the child through the
 * environment, so both must be set before a test runs anything, and TearDown puts them back.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/fakes.h"

namespace zelvant {
namespace {

// A directory on PATH with a program that writes how many arguments it got
// and the first one into $ZELVANT_TEST_OUT.
class ProcessRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ =
        std::filesystem::temp_directory_path() / ("zelvant_bin_" + std::to_string(getpid()));
    std::filesystem::create_directories(directory_);
    const auto program = directory_ / "zelvant-show-args";
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > \"$ZELVANT_TEST_OUT\"\n"
                              "exit 3\n";
    // A new file has no execute permission, and without it the script could not be started by
    // name.
    chmod(program.c_str(), 0755);
    out_ = directory_ / "out.txt";
    const char* path = std::getenv("PATH");
    savedPath_ = path != nullptr ? path : "";
    setenv("PATH", (directory_.string() + ":" + savedPath_).c_str(), 1);
    setenv("ZELVANT_TEST_OUT", out_.c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    unsetenv("ZELVANT_TEST_OUT");
    std::filesystem::remove_all(directory_);
  }
  std::string output() const {
    std::ifstream in(out_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path directory_;
  std::filesystem::path out_;
  std::string savedPath_;
};

TEST_F(ProcessRunner, RunsAProgramOnPathWithOneArgumentThatNoShellInterprets) {
  // A shell would split this at the blanks, expand it and create x. A count of 1 and the same
  // text, outer blanks included, show that it arrived untouched.
  const std::string argument = " a b; touch x $(echo hi) `id` * \"q\" 'r' | >y ";
  const RunResult result = runProgram("zelvant-show-args", argument);
  EXPECT_EQ(result.outcome, RunOutcome::ended);
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(output(), "1\n" + argument);
  EXPECT_FALSE(std::filesystem::exists(directory_ / "x"));
  EXPECT_EQ(findProgram("zelvant-show-args"), (directory_ / "zelvant-show-args").string());
}

TEST_F(ProcessRunner, ReportsAProgramThatIsNotFound) {
  EXPECT_EQ(runProgram("zelvant-no-such-program", "data.txt").outcome, RunOutcome::notFound);
  EXPECT_EQ(findProgram("zelvant-no-such-program"), std::nullopt);
  // No program has run in this test, so out.txt does not exist yet: a path with slashes is
  // reported like a missing name.
  EXPECT_EQ(runProgram((directory_ / "out.txt").string(), "x").outcome, RunOutcome::notFound);
}

TEST_F(ProcessRunner, TheConsoleGoesOnBelowThePreviousOutput) {
  testing::TranscriptConsole fake;
  fake.console().write("choose");
  const RunResult result = runProgram(fake.console(), "zelvant-show-args", "test.dat");
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(output(), "1\ntest.dat");
  // "choose" was left without a line end, yet this text starts on a new line, because running the
  // program moved the console on.
  fake.console().writeLine("again");
  EXPECT_EQ(fake.transcript(), "choose\nagain\n");
  EXPECT_EQ(runProgram(fake.console(), "zelvant-no-such-program", "x").outcome,
            RunOutcome::notFound);
}

}  // namespace
}  // namespace zelvant
