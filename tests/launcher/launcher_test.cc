#include "launcher/launcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fakes.h"

namespace zelvant {
namespace {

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
          if (outcome_ == RunOutcome::ended) {
            console.writeLine(std::string(program) + " ran");
          }
          return RunResult{outcome_};
        });
  }
  std::string transcript() { return console_->finish(); }

  std::unique_ptr<TranscriptConsole> console_;
  RecordingSpeaker speaker_;
  std::vector<ProgramRun> runs_;
  RunOutcome outcome_ = RunOutcome::ended;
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
  EXPECT_EQ(speaker_.events, std::vector<SoundEvent>(4, toneEvent(100, 1.0f)));
  std::string choices;
  for (int i = 0; i < 5; ++i) choices += kChoice;
  EXPECT_EQ(transcript(),
            kPrompt + "data.txt\n" + choices + "zelvant5 ran\n" + kPrompt + "\n" + kBye);
}

TEST_F(Launcher, ReplyWithCommaIsRefusedUnlessQuoted) {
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
  for (const std::string script : {"", "data.txt\n1\n", "data.txt\n", "data.txt\nx\n"}) {
    SCOPED_TRACE(script);
    EXPECT_EQ(launch(script), 0);
    const std::string text = transcript();
    EXPECT_TRUE(text.ends_with(kBye)) << text;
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
               {RunOutcome::couldNotStart, "程式無法執行:zelvant4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    outcome_ = c.outcome;
    EXPECT_EQ(launch("data.txt\n3\n\n"), 0);
    EXPECT_EQ(transcript(),
              kPrompt + "data.txt\n" + kChoice + c.message + "\n" + kPrompt + "\n" + kBye);
  }
}

TEST(LauncherChoice, KeysOneToThreeChooseTheirProgramsAndNothingElseDoes) {
  EXPECT_EQ(chosenProgram("1"), "zelvant2");
  EXPECT_EQ(chosenProgram("2"), "zelvant5");
  EXPECT_EQ(chosenProgram("3"), "zelvant4");
  for (std::string_view key : {"0", "4", "a", "\n", "\r", " ", "11", "\x1b[A", "１"}) {
    EXPECT_EQ(chosenProgram(key), "") << key;
  }
}

}  // namespace
}  // namespace zelvant
