/*
 * Runs real programs through runProgram and checks what they were given, how they ended and which
 * names are refused. A small helper, copied into a temporary directory at the front of PATH,
 * writes its arguments to a file that the test then reads back. That file's path reaches the
 * helper through an environment variable, which the child process inherits, so both variables must
 * be set before a program is started. A separate test covers how a program's name is cut from its
 * path.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/fakes.h"

namespace zelvant {
namespace {

// A directory on PATH with a program that writes the words it got into
// %ZELVANT_TEST_OUT% and exits with 3, and a batch file beside it.
class ProcessRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("zelvant_bin_" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(directory_);
    std::filesystem::copy_file(ZELVANT_SHOW_ARGUMENTS, directory_ / "zelvant-show-args.exe");
    std::ofstream(directory_ / "zelvant-batch.bat") << "@echo off\r\necho ran > ran.txt\r\n";
    out_ = directory_ / "out.txt";
    // 32768 characters is room for the longest value Windows allows, 32767 and the final null.
    wchar_t path[32768];
    const DWORD length = GetEnvironmentVariableW(L"PATH", path, 32768);
    savedPath_.assign(path, length);
    SetEnvironmentVariableW(L"PATH", (directory_.wstring() + L";" + savedPath_).c_str());
    SetEnvironmentVariableW(L"ZELVANT_TEST_OUT", out_.wstring().c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"PATH", savedPath_.c_str());
    SetEnvironmentVariableW(L"ZELVANT_TEST_OUT", nullptr);
    std::filesystem::remove_all(directory_);
  }
  std::string output() const {
    std::ifstream in(out_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path directory_;
  std::filesystem::path out_;
  std::wstring savedPath_;
};

TEST_F(ProcessRunner, RunsAProgramOnPathWithOneArgumentThatNoShellInterprets) {
  const std::string arguments[] = {
      "data.txt", " a b & echo x > pwned.txt | more ^ %PATH% !v! ", "\"quoted name.txt\"", "dir\\",
      "",
  };
  for (const std::string& argument : arguments) {
    const RunResult result = runProgram("zelvant-show-args", argument);
    EXPECT_EQ(result.outcome, RunOutcome::ended);
    EXPECT_EQ(result.exitStatus, 3);
    // The helper writes the number of its arguments first, so an argument split at a blank would
    // show a count above 1; the empty one must still arrive as one.
    EXPECT_EQ(output(), "1\n" + argument);
  }
  EXPECT_FALSE(std::filesystem::exists("pwned.txt"));
  EXPECT_FALSE(std::filesystem::exists(directory_ / "pwned.txt"));
  EXPECT_EQ(findProgram("zelvant-show-args"), (directory_ / "zelvant-show-args.exe").string());
}

TEST_F(ProcessRunner, NeverABatchFileNorAMissingProgram) {
  EXPECT_EQ(findProgram("zelvant-batch"), std::nullopt);
  EXPECT_EQ(runProgram("zelvant-batch", "x").outcome, RunOutcome::notFound);
  EXPECT_EQ(runProgram("zelvant-batch.bat", "x").outcome, RunOutcome::notFound);
  // The batch file would have made this in the working directory, so its absence shows that it
  // never ran.
  EXPECT_FALSE(std::filesystem::exists("ran.txt"));
  EXPECT_EQ(runProgram("zelvant-no-such-program", "data.txt").outcome, RunOutcome::notFound);
  EXPECT_EQ(runProgram((directory_ / "out.txt").string(), "x").outcome, RunOutcome::notFound);
}

TEST_F(ProcessRunner, AFullPathAndTheConsoleGoingOnBelow) {
  testing::TranscriptConsole fake;
  fake.console().write("choose");
  const std::string path = (directory_ / "zelvant-show-args.exe").string();
  const RunResult result = runProgram(fake.console(), path, "test.dat");
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(output(), "1\ntest.dat");
  fake.console().writeLine("again");
  // The program was started with the line "choose" still open; no write here ends that line, so
  // its end comes from the runProgram call and "again" starts a line of its own.
  EXPECT_EQ(fake.transcript(), "choose\nagain\n");
}

TEST(ProgramName, TheLastComponentWithoutExe) {
  EXPECT_EQ(programNameOf("C:\\Program Files\\Zelvant\\main.exe"), "main");
  EXPECT_EQ(programNameOf("Z:\\work/bin/MAIN.EXE"), "MAIN");
  EXPECT_EQ(programNameOf("C:main"), "main");
  EXPECT_EQ(programNameOf("zelvant-menu"), "zelvant-menu");
  // A name that is only the suffix stays whole, since cutting it would leave nothing.
  EXPECT_EQ(programNameOf(".exe"), ".exe");
  EXPECT_EQ(programNameOf("dir\\"), "");
}

}  // namespace
}  // namespace zelvant
