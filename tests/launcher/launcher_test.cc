/*
 * Plays whole launcher dialogues from a typed script and checks what the user would see and what
 * would be started. The fixture hands runLauncher a console built on the script, a speaker that
 * records tones, and a callback that notes each program and argument instead of starting anything.
 * A test calls launch() first and transcript() after it, since launch() makes the console that
 * transcript() finishes. The recorded runs and tones pile up over several launches in one test, so
 * loops that check runs for each script clear them first.
 */
#include "launcher/launcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fakes.h"

namespace zelvant {
namespace {

using namespace std::string_literals;

using testing::RecordingSpeaker;
using testing::SoundEvent;
using testing::toneEvent;
using testing::TranscriptConsole;

const std::string kPrompt(kFilePrompt);
const std::string kChoice = std::string(kChoiceLine) + "\n";
const std::string kBye = std::string(kGoodBye) + "\n";

// A program started and its argument.
using ProgramRun = std::pair<std::string, std::string>;

// Runs the dialogue on a script. The fake programs write one line, as a real
// one leaves its output on the screen, and end with `outcome_`.
class Launcher : public ::testing::Test {
 protected:
  int launch(const std::string& script) {
    console_ = std::make_unique<TranscriptConsole>(script);
    return runLauncher(
        console_->console(), speaker_,
        [this](Console& console, std::string_view program, std::string_view argument) {
          runs_.emplace_back(program, argument);
          // Without results_ each run ends as outcome_ says. Otherwise the results are taken in
          // turn: the run is already in runs_, so the first gives (1 - 1) % 2 = 0 with two
          // results, the second 1, and a third would start again at 0.
          const RunResult result = results_.empty()
                                       ? RunResult{outcome_}
                                       : results_[(runs_.size() - 1) % results_.size()];
          // A program that could not be started leaves no output, so the launcher's message then
          // follows the choice line directly. One that failed or was killed did start and still
          // writes its line.
          if (result.outcome == RunOutcome::ended) {
            console.writeLine(std::string(program) + " ran");
          }
          return result;
        },
        longestName_);
  }
  std::string transcript() { return console_->finish(); }

  std::unique_ptr<TranscriptConsole> console_;
  RecordingSpeaker speaker_;
  std::vector<ProgramRun> runs_;
  RunOutcome outcome_ = RunOutcome::ended;
  std::vector<RunResult> results_;  // one per run in turn, when given
  // Passed to runLauncher as the limit on a file name. RefusedRepliesAskForTheFileAgain lowers it
  // to 10 so that a short script can go past it.
  std::size_t longestName_ = kLongestPath;
};

TEST_F(Launcher, EmptyOrBlankReplySaysGoodByeAndStartsNothing) {
  for (const std::string script : {"\n", "   \t \n"}) {
    SCOPED_TRACE(script);
    runs_.clear();
    EXPECT_EQ(launch(script), 0);
    EXPECT_EQ(transcript(), kPrompt + "\n" + kBye);  // the transcript drops trailing blanks
    EXPECT_TRUE(runs_.empty());
  }
  EXPECT_TRUE(speaker_.events.empty());
}

TEST_F(Launcher, RunsEachChoiceAndAsksForTheFileBelowTheOutputWithoutClearing) {
  // Each cycle takes three rows: the prompt, the choice line and the program's output. The prompts
  // therefore stand on rows 1, 4, 7 and 10, and the good-bye on row 11.
  EXPECT_EQ(launch("test.dat\n3\n  a.txt \n1\nb\n2\n\n"), 0);
  // The screen was cleared at the start only: every cycle is still on it.
  EXPECT_EQ(console_->screen().trimmedRowText(1), kPrompt + "test.dat");
  EXPECT_EQ(console_->screen().trimmedRowText(4), kPrompt + "  a.txt");
  EXPECT_EQ(console_->screen().trimmedRowText(11), kGoodBye);
  EXPECT_EQ(runs_, (std::vector<ProgramRun>{
                       {"zelvant4", "test.dat"}, {"zelvant2", "a.txt"}, {"zelvant5", "b"}}));
  EXPECT_EQ(transcript(), kPrompt + "test.dat\n" + kChoice + "zelvant4 ran\n" +     //
                              kPrompt + "  a.txt\n" + kChoice + "zelvant2 ran\n" +  //
                              kPrompt + "b\n" + kChoice + "zelvant5 ran\n" +        //
                              kPrompt + "\n" + kBye);
  EXPECT_TRUE(speaker_.events.empty());
}

TEST_F(Launcher, EachWrongKeyGivesOneToneAndTheChoiceLineAgainWithoutAskingForTheFile) {
  // a, 4, Enter (a line end alone), a double-byte character, then 2.
  EXPECT_EQ(launch("data.txt\na\n4\n\n甲\n2\n\n"), 0);
  EXPECT_EQ(runs_, (std::vector<ProgramRun>{{"zelvant5", "data.txt"}}));
  // Four wrong keys give four tones, so the double-byte character counts as one key, not as one
  // per byte. The choice line appears five times: once at first and once after each wrong key.
  EXPECT_EQ(speaker_.events, std::vector<SoundEvent>(4, toneEvent(100, 1.0f)));
  std::string choices;
  for (int i = 0; i < 5; ++i) choices += kChoice;
  EXPECT_EQ(transcript(),
            kPrompt + "data.txt\n" + choices + "zelvant5 ran\n" + kPrompt + "\n" + kBye);
}

TEST_F(Launcher, ReplyWithCommaIsRefusedUnlessQuoted) {
  // After the refusal the next line is read as a file name again, not as a choice. The quotes stay
  // on the screen but do not reach the program.
  EXPECT_EQ(launch("a,b\n\"c,d.txt\"\n1\n\n"), 0);
  EXPECT_EQ(runs_, (std::vector<ProgramRun>{{"zelvant2", "c,d.txt"}}));
  EXPECT_EQ(transcript(), kPrompt + "a,b\n重新再作\n" + kPrompt + "\"c,d.txt\"\n" + kChoice +
                              "zelvant2 ran\n" + kPrompt + "\n" + kBye);
}

TEST_F(Launcher, ShellMetacharactersReachTheProgramAsTheyStand) {
  EXPECT_EQ(launch("x; touch pwned $(id) `id` | >y\n1\n\n"), 0);
  EXPECT_EQ(runs_, (std::vector<ProgramRun>{{"zelvant2", "x; touch pwned $(id) `id` | >y"}}));
}

TEST_F(Launcher, EndOfInputAtEitherPromptSaysGoodBye) {
  // The input ends in turn at the first file prompt, at the file prompt after a run, at the
  // choice, and at the choice after a wrong key. Only the second script runs a program, so runs_
  // is left to add up and must hold one entry at the end.
  for (const std::string script : {"", "data.txt\n1\n", "data.txt\n", "data.txt\nx\n"}) {
    SCOPED_TRACE(script);
    EXPECT_EQ(launch(script), 0);
    const std::string text = transcript();
    EXPECT_TRUE(text.ends_with(kBye)) << text;
    // find() gives the first place of the good-bye. It equals the place at the very end only when
    // the line is written once.
    EXPECT_EQ(text.find(kBye), text.size() - kBye.size()) << text;
  }
  EXPECT_EQ(runs_, (std::vector<ProgramRun>{{"zelvant2", "data.txt"}}));
}

TEST_F(Launcher, EndOfInputAtTheChoiceEndsWithoutRunning) {
  EXPECT_EQ(launch("data.txt\n"), 0);
  EXPECT_EQ(transcript(), kPrompt + "data.txt\n" + kChoice + kBye);
  EXPECT_TRUE(runs_.empty());
}

TEST_F(Launcher, ProgramThatCannotBeRunIsNamedAndTheFileIsAskedAgain) {
  const struct {
    RunOutcome outcome;
    std::string message;
  } cases[] = {{RunOutcome::notFound, "錯誤的命令或檔案名稱:zelvant4"},
               {RunOutcome::couldNotStart, "程式無法執行:zelvant4"},
               {RunOutcome::argumentTooLong, "檔案名稱太長,系統無法傳給程式:zelvant4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    outcome_ = c.outcome;
    // The status is 1 although the dialogue goes on and closes with the usual good-bye.
    EXPECT_EQ(launch("data.txt\n3\n\n"), 1);
    EXPECT_EQ(transcript(),
              kPrompt + "data.txt\n" + kChoice + c.message + "\n" + kPrompt + "\n" + kBye);
  }
}

TEST_F(Launcher, AProgramThatFailsOrDiesIsSaidSoAndTheExitStatusTellsIt) {
  const RunResult ok{RunOutcome::ended, 0};
  const RunResult failed{RunOutcome::ended, 1};
  // 137 is 128 + 9, the shell's way of reporting death by signal 9. The launcher's line is
  // expected to give the signal's name and not this number.
  const RunResult killed{RunOutcome::ended, 137, 9, "SIGKILL"};
  const struct {
    std::vector<RunResult> results;
    int status;
    std::string after;  // the launcher's line after each run, in turn
  } cases[] = {
      {{ok, ok}, 0, ""},
      {{failed, ok}, 1, "程式未正常結束:zelvant2,結束碼=1\n"},
      {{ok, killed}, 1, "程式被訊號中止:zelvant2,訊號=SIGKILL\n"},
      {{RunResult{RunOutcome::ended, 2}, ok}, 1, "程式未正常結束:zelvant2,結束碼=2\n"},
  };
  for (const auto& c : cases) {
    results_ = c.results;
    // The size check below counts the two runs of this case alone, and the results are taken from
    // the first one again.
    runs_.clear();
    // In the cases with a failure the other run ends well, before or after it, and the status is
    // still 1: a later success does not wipe out an earlier failure.
    EXPECT_EQ(launch("a\n1\nb\n1\n\n"), c.status) << c.after;
    const std::string text = transcript();
    EXPECT_EQ(runs_.size(), 2u);
    EXPECT_NE(text.find("zelvant2 ran\n" + c.after + kPrompt), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with(kPrompt + "\n" + kBye)) << text;
  }
  // Without a signal name the line falls back to the signal's number, here 2.
  EXPECT_EQ(runEndLine("zelvant4", RunResult{RunOutcome::ended, 130, 2, ""}),
            "程式被訊號中止:zelvant4,訊號=2");
}

// A refused reply is said so and the file is asked again; nothing runs for it.
TEST_F(Launcher, RefusedRepliesAskForTheFileAgain) {
  longestName_ = 10;
  // The s suffix keeps the NUL inside the script. A plain literal turned into a string would stop
  // there and the later replies would never be typed.
  const std::string script =
      "\"\n\"\"\na\0b\n"s + std::string(5000, 'x') + "\n12345678901\nok\n1\n\n";
  EXPECT_EQ(launch(script), 0);
  EXPECT_EQ(runs_, (std::vector<ProgramRun>{{"zelvant2", "ok"}}));
  const std::string tooLong = "檔案名稱太長,不可超過10個位元組\n";
  // The NUL is shown as a question mark. The line of 5000 letters leaves nothing after its prompt,
  // while the name of 11 bytes, one over the limit, is shown whole before it is refused.
  EXPECT_EQ(transcript(), kPrompt + "\"\n重新再作\n" + kPrompt + "\"\"\n重新再作\n" + kPrompt +
                              "a?b\n檔案名稱中不可有空字元(NUL)\n" + kPrompt + "\n" + tooLong +
                              kPrompt + "12345678901\n" + tooLong + kPrompt + "ok\n" + kChoice +
                              "zelvant2 ran\n" + kPrompt + "\n" + kBye);
}

// Script input as a person types it: a key line may end with blanks, and a
// script may end its lines with CR, LF or CR LF.
TEST_F(Launcher, ScriptsWithBlanksAfterKeysAndAnyLineEnd) {
  // CR LF has to count as one line end. If the LF were a line of its own, the one after the first
  // key would be an empty file reply and end the dialogue before b.txt.
  for (const std::string script : {"a.txt\n1 \nb.txt\n3\t\n\n", "a.txt\r1\rb.txt\r3\r\r",
                                   "a.txt\r\n1 \r\nb.txt\r\n3\r\n\r\n"}) {
    runs_.clear();
    EXPECT_EQ(launch(script), 0);
    EXPECT_EQ(runs_, (std::vector<ProgramRun>{{"zelvant2", "a.txt"}, {"zelvant4", "b.txt"}}))
        << script;
    EXPECT_TRUE(transcript().ends_with(kPrompt + "\n" + kBye));
  }
}

TEST(LauncherChoice, KeysOneToThreeChooseTheirProgramsAndNothingElseDoes) {
  EXPECT_EQ(chosenProgram("1"), "zelvant2");
  EXPECT_EQ(chosenProgram("2"), "zelvant5");
  EXPECT_EQ(chosenProgram("3"), "zelvant4");
  // The whole key must match: "11" and the full-width digit choose nothing. An empty name is the
  // answer for no choice.
  for (std::string_view key : {"0", "4", "a", "\n", "\r", " ", "11", "\x1b[A", "１"}) {
    EXPECT_EQ(chosenProgram(key), "") << key;
  }
}

}  // namespace
}  // namespace zelvant
