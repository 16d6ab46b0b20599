#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/big5.h"
#include "platform/stream_input.h"
#include "platform/transcript.h"
#include "tests/support/fakes.h"

namespace zelvant {
namespace {

using testing::scriptedInput;
using testing::TranscriptConsole;

using namespace std::string_literals;

const std::string kRedo = "重新再作";

TEST(ConsoleTranscript, OneLinePerScreenLineInOrder) {
  TranscriptConsole fake;
  Console& console = fake.console();
  console.clear();
  console.writeLine("first");
  console.locate(10, 15);
  console.write("Zelvant2 ");
  console.writeName("data.txt");
  console.endLine();
  console.locate(11, 25);
  console.write("at 25");
  console.locate(12, 1);                // moving away ends the line being written
  console.write(std::string(85, 'x'));  // the wrap ends an output line
  console.endLine();
  console.endLine();  // an empty line is a line too
  console.write("unfinished");
  EXPECT_EQ(fake.finish(), "first\n" + std::string(14, ' ') + "Zelvant2 data.txt\n" +
                               std::string(24, ' ') + "at 25\n" + std::string(80, 'x') +
                               "\nxxxxx\n\nunfinished\n");
  EXPECT_EQ(fake.errors(), "");
}

TEST(ConsoleTranscript, AWrappedRowCompletedLaterAppearsOnceWithItsFinalText) {
  TranscriptConsole fake;
  Console& console = fake.console();
  console.locate(10, 15);
  console.write(std::string(70, 't'));  // wraps: "tttt" continues on row 11
  console.endLine();
  console.locate(11, 25);  // the progress screen's start time on the same row
  console.write("start");
  console.endLine();
  console.locate(11, 40);  // a row completed again is again its final text, once
  console.write("more");
  console.endLine();
  console.writeLine("end");
  EXPECT_EQ(fake.finish(), std::string(14, ' ') + std::string(66, 't') + "\n" + "tttt" +
                               std::string(20, ' ') + "start" + std::string(10, ' ') +
                               "more\nend\n");
  // A row whose new text does not continue the old one is a new line.
  TranscriptConsole other;
  other.console().writeLine("abc");
  other.console().locate(1, 1);
  other.console().writeLine("xyz");
  EXPECT_EQ(other.finish(), "abc\nxyz\n");
  // On the last row each line end scrolls: the next line on that row is
  // another screen line, even where it continues the one before.
  TranscriptConsole scrolled;
  scrolled.console().locate(25, 1);
  for (const char* line : {"ab", "abc", "abcd"}) scrolled.console().writeLine(line);
  EXPECT_EQ(scrolled.finish(), "ab\nabc\nabcd\n");
}

TEST(ConsoleTranscript, FullRowThenLineEndGivesOneLine) {
  TranscriptConsole fake;
  fake.console().writeLine(std::string(80, 'a'));
  fake.console().writeLine("b");
  EXPECT_EQ(fake.transcript(), std::string(80, 'a') + "\nb\n");
}

TEST(ConsoleTranscript, EndingMessageStartsANewLineAndIsCopiedToStandardError) {
  TranscriptConsole fake;
  fake.console().write("1 2 3 ");
  fake.console().writeEndingMessage(kRedo);
  EXPECT_EQ(fake.transcript(), "1 2 3\n" + kRedo + "\n");
  EXPECT_EQ(fake.errors(), kRedo + "\n");
  EXPECT_EQ(fake.screen().row(), 3);

  TranscriptConsole atColumnOne;
  atColumnOne.console().writeEndingMessage("done");
  EXPECT_EQ(atColumnOne.transcript(), "done\n");
}

// A transcript written to a sink that counts its writes.
struct CountedTranscript {
  CountedTranscript()
      : console(std::make_unique<Console>(
            ConsoleEncoding::utf8,
            std::make_unique<TranscriptOutput>(
                [this](std::string_view b) {
                  out += b;
                  ++outWrites;
                },
                [this](std::string_view b) { order += "err:" + std::string(b); }),
            scriptedInput("reply\n"))) {}
  std::string out;
  std::string order;
  int outWrites = 0;
  std::unique_ptr<Console> console;
};

TEST(ConsoleTranscript, LinesGoOutInLargeWritesYetBeforeEveryWaitAndMessage) {
  CountedTranscript counted;
  // 2730 echo lines of 34 bytes: a full buffer written once, the rest kept.
  for (int i = 1000; i < 3730; ++i) {
    counted.console->writeLine(" " + std::to_string(i) + "   12   10   4   4   10   10");
  }
  EXPECT_EQ(counted.outWrites, 1);
  counted.console->flush();  // before long work: everything is out
  EXPECT_TRUE(counted.out.ends_with(" 3729   12   10   4   4   10   10\n"));
  const int afterFlush = counted.outWrites;

  counted.console->write("partial");
  counted.console->flush();  // a line not ended yet stays until it ends
  EXPECT_TRUE(counted.out.ends_with("3729   12   10   4   4   10   10\n"));
  counted.console->readLine("File?", 100);  // the prompt is out before the wait
  EXPECT_TRUE(counted.out.ends_with("partialFile?"));
  EXPECT_EQ(counted.outWrites, afterFlush + 1);

  counted.console->writeLine("before the message");
  counted.order.clear();
  counted.console->writeEndingMessage("stop");
  EXPECT_TRUE(counted.out.ends_with("reply\nbefore the message\nstop\n"));
  EXPECT_EQ(counted.order, "err:stop\n");
}

TEST(ConsoleTranscript, ScreenOnlyLinesAndTranscriptOnlyLines) {
  TranscriptConsole fake;
  Console& console = fake.console();
  console.writeLine("once");
  for (int i = 0; i < 30; ++i) console.writeScreenLine("again");
  console.writeTranscriptLine("報表檔:", "'a b.prn'");
  console.write("next");
  EXPECT_EQ(fake.finish(), "once\n報表檔:'a b.prn'\nnext\n");

  Console model;
  model.writeLine("once");
  for (int i = 0; i < 30; ++i) model.writeScreenLine("again");
  model.writeTranscriptLine("報表檔:", "x");
  EXPECT_EQ(model.screen().trimmedRowText(1), "again");  // the screen is full of it
  EXPECT_EQ(model.screen().trimmedRowText(24), "again");
  EXPECT_EQ(model.screen().row(), 25);

  TranscriptConsole big5("", ConsoleEncoding::big5);
  big5.console().writeTranscriptLine("報表檔:", "\xb3\x5c.prn");  // the name's bytes as given
  EXPECT_EQ(big5.finish(), toBig5("報表檔:") + "\xb3\x5c.prn\n");
}

TEST(ConsoleEncoding, SystemTextIsShownInTheConsoleEncodingTwoCellsACharacter) {
  TranscriptConsole utf8("", ConsoleEncoding::utf8);
  TranscriptConsole big5("", ConsoleEncoding::big5);
  for (TranscriptConsole* fake : {&utf8, &big5}) {
    fake->console().write("A" + kRedo);
    EXPECT_EQ(fake->screen().column(), 1 + 1 + 8);
  }
  EXPECT_EQ(utf8.finish(), "A" + kRedo + "\n");
  EXPECT_EQ(big5.finish(), "A\xad\xab\xb7\x73\xa6\x41\xa7\x40\n");
  EXPECT_EQ(toBig5(kRedo), "\xad\xab\xb7\x73\xa6\x41\xa7\x40");
}

TEST(ConsoleEncoding, NamesAreNeverTranscodedAndControlBytesShowAsQuestionMarks) {
  struct Case {
    ConsoleEncoding encoding;
    std::string name;
    std::string shown;
    int columns;
  };
  const std::vector<Case> cases = {
      {ConsoleEncoding::utf8, "a\tb\x01.txt\x7f", "a?b?.txt?", 9},
      {ConsoleEncoding::utf8, "資料.txt", "資料.txt", 8},    // UTF-8 name: two cells each
      {ConsoleEncoding::utf8, "\xb8\xea.txt", "??.txt", 6},  // Big5 bytes: not UTF-8
      {ConsoleEncoding::utf8, "\xc2\x85x", "??x", 3},        // a C1 control character
      {ConsoleEncoding::big5, "\xb8\xea\xae\xc6.txt", "\xb8\xea\xae\xc6.txt", 8},
      {ConsoleEncoding::big5, "\xb8\n.txt", "??.txt", 6},  // lead without trail
      {ConsoleEncoding::big5, "\x80\xff", "??", 2},
  };
  for (const Case& c : cases) {
    Console console(c.encoding);
    console.writeName(c.name);
    EXPECT_EQ(console.screen().trimmedRowText(1), c.shown) << c.name;
    EXPECT_EQ(console.screen().column(), 1 + c.columns) << c.name;
  }
}

// The line as read (the reply rule is the launcher's), its echo, and the
// cursor on the next line.
TEST(ConsoleReadLine, ReadsOneLineToLfCrOrCrLfAndEchoesIt) {
  struct Case {
    std::string script;
    std::optional<std::string> reply;
    std::string transcript;
  };
  const std::vector<Case> cases = {
      {"  data.txt \t\n", "  data.txt \t", "File?  data.txt\n"},
      {"data.txt\r\n", "data.txt", "File?data.txt\n"},
      {"data.txt\rnext", "data.txt", "File?data.txt\n"},
      {"a,b\n", "a,b", "File?a,b\n"},
      {"a\tb\n", "a\tb", "File?a b\n"},
      {"x\0y\n"s, "x\0y"s, "File?x?y\n"},
      {"last", "last", "File?last\n"},
      {"\n", "", "File?\n"},
      {"", std::nullopt, "File?\n"},
  };
  for (const Case& c : cases) {
    TranscriptConsole fake(c.script);
    const std::optional<InputLine> line = fake.console().readLine("File?", 100);
    ASSERT_EQ(line.has_value(), c.reply.has_value()) << c.script;
    if (line) {
      EXPECT_EQ(line->text, *c.reply) << c.script;
      EXPECT_FALSE(line->tooLong) << c.script;
    }
    EXPECT_EQ(fake.transcript(), c.transcript) << c.script;
    EXPECT_EQ(fake.screen().column(), 1) << c.script;
  }
}

TEST(ConsoleReadLine, ALineLongerThanTheLimitIsReadToItsEndAndNotKept) {
  TranscriptConsole fake(std::string(5000, 'x') + "\r\n" + std::string(8, 'y') + "\n");
  const std::optional<InputLine> line = fake.console().readLine("File?", 8);
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->tooLong);
  EXPECT_EQ(line->text, "");
  EXPECT_EQ(fake.transcript(), "File?\n");  // no echo of what was not kept
  const std::optional<InputLine> next = fake.console().readLine("File?", 8);
  ASSERT_TRUE(next);
  EXPECT_FALSE(next->tooLong);
  EXPECT_EQ(next->text, std::string(8, 'y'));  // exactly the limit is taken
}

TEST(ConsoleReadLine, EchoesTheReplyAndMovesToTheNextLine) {
  TranscriptConsole fake("資料.txt\nsecond\n");
  Console& console = fake.console();
  EXPECT_EQ(console.readLine("名:", 100)->text, "資料.txt");
  EXPECT_EQ(console.screen().trimmedRowText(1), "名:資料.txt");
  EXPECT_EQ(console.screen().row(), 2);
  EXPECT_EQ(console.readLine("名:", 100)->text, "second");
  EXPECT_EQ(console.readLine("名:", 100), std::nullopt);
}

TEST(ConsoleReadKey, PipeSemantics) {
  TranscriptConsole fake("a\n1\r\n中\n\x1b[A\n\n\nz");
  Console& console = fake.console();
  const std::vector<std::optional<std::string>> keys = {
      "a", "1", "中", "\x1b", "[", "A", "\n", "\n", "z", std::nullopt, std::nullopt};
  for (const auto& expected : keys) EXPECT_EQ(console.readKey(), expected);
  EXPECT_EQ(fake.transcript(), "");  // no echo
}

// A key line of a script may end with blanks, and with LF, CR or CR LF; the
// blanks go with the line end, but begin the next reply when text follows.
TEST(ConsoleReadKey, BlanksAfterAKeyAreSkippedWithTheLineEnd) {
  TranscriptConsole fake("1 \nx\n2 \t\r\ny\n3  \rz\n4 w\n");
  Console& console = fake.console();
  EXPECT_EQ(console.readKey(), "1");
  EXPECT_EQ(console.readLine("?", 100)->text, "x");
  EXPECT_EQ(console.readKey(), "2");
  EXPECT_EQ(console.readLine("?", 100)->text, "y");
  EXPECT_EQ(console.readKey(), "3");
  EXPECT_EQ(console.readLine("?", 100)->text, "z");
  EXPECT_EQ(console.readKey(), "4");
  EXPECT_EQ(console.readLine("?", 100)->text, " w");
}

// Nothing after a line or a key is waited for before the next read: a script
// that answers only what it has seen is never stuck.
TEST(ConsoleReadKey, NothingIsReadAheadAfterALineOrAKey) {
  std::string script = "name\r1\r";
  std::size_t position = 0;
  std::size_t readUpTo = 0;
  Console console(ConsoleEncoding::utf8, nullptr,
                  std::make_unique<StreamInput>(
                      [&]() -> int {
                        if (position >= readUpTo) return -2;  // not yet sent
                        return static_cast<unsigned char>(script[position++]);
                      },
                      ConsoleEncoding::utf8));
  readUpTo = 5;
  EXPECT_EQ(console.readLine("?", 100)->text, "name");
  EXPECT_EQ(position, 5u);
  readUpTo = 7;
  EXPECT_EQ(console.readKey(), "1");
  EXPECT_EQ(position, 6u);
}

TEST(ConsoleReadKey, Big5CharacterIsOneKey) {
  TranscriptConsole fake("\xa4\x40\n1", ConsoleEncoding::big5);
  EXPECT_EQ(fake.console().readKey(), "\xa4\x40");
  EXPECT_EQ(fake.console().readKey(), "1");
  EXPECT_EQ(fake.console().readKey(), std::nullopt);
}

TEST(ConsoleReadLine, ThenReadKeyShareTheScript) {
  TranscriptConsole fake("test.dat\n3\nnext\n");
  EXPECT_EQ(fake.console().readLine("?", 100)->text, "test.dat");
  EXPECT_EQ(fake.console().readKey(), "3");
  EXPECT_EQ(fake.console().readLine("?", 100)->text, "next");
}

// Input that notes what the transcript showed when the console began to wait.
class SnoopingInput : public ConsoleInput {
 public:
  explicit SnoopingInput(const std::string& transcript) : transcript_(transcript) {}
  std::optional<InputLine> readLine(const std::function<void(std::string_view)>&,
                                    std::size_t) override {
    seen.push_back(transcript_);
    return InputLine{"reply"};
  }
  std::optional<std::string> readKey() override {
    seen.push_back(transcript_);
    return "1";
  }
  std::vector<std::string> seen;

 private:
  const std::string& transcript_;
};

TEST(ConsoleTranscript, APromptIsWrittenOutBeforeTheConsoleWaits) {
  std::string out;
  auto input = std::make_unique<SnoopingInput>(out);
  SnoopingInput& snoop = *input;
  {
    Console console(
        ConsoleEncoding::utf8,
        std::make_unique<TranscriptOutput>([&](std::string_view b) { out += b; }, ByteSink()),
        std::move(input));
    console.readLine("File?", 100);
    console.write("Key?");
    console.readKey();
    console.write(" pressed");
    EXPECT_EQ(snoop.seen, (std::vector<std::string>{"File?", "File?reply\nKey?"}));
  }
  EXPECT_EQ(out, "File?reply\nKey? pressed\n");
}

TEST(ConsoleEncodingChoice, SettingOverridesTheLocale) {
  std::string warning;
  EXPECT_EQ(chooseConsoleEncoding(nullptr, "UTF-8"), ConsoleEncoding::utf8);
  EXPECT_EQ(chooseConsoleEncoding(nullptr, "BIG5"), ConsoleEncoding::big5);
  EXPECT_EQ(chooseConsoleEncoding(nullptr, "BIG5-HKSCS"), ConsoleEncoding::big5);
  EXPECT_EQ(chooseConsoleEncoding("", nullptr), ConsoleEncoding::utf8);
  EXPECT_EQ(chooseConsoleEncoding("big5", "UTF-8"), ConsoleEncoding::big5);
  EXPECT_EQ(chooseConsoleEncoding("UTF-8", "BIG5"), ConsoleEncoding::utf8);
  EXPECT_EQ(chooseConsoleEncoding("latin1", "BIG5", &warning), ConsoleEncoding::big5);
  EXPECT_NE(warning.find("latin1"), std::string::npos);
}

// On a dumb terminal the transcript goes to the terminal the replies are
// typed on: its echo shows each reply and its line end, so the transcript
// writes the prompt and leaves out the rest of that row, also when the reply
// wraps; a key (read without echo) and the end of input change nothing.
TEST(ConsoleTranscript, OnADumbTerminalTheEchoShowsTheReplyOnce) {
  const std::string longReply(100, 'x');  // wraps past the 80th column
  struct Case {
    const char* what;
    std::string script;
    std::string transcript;  // what the program writes, the terminal's echo apart
  };
  const std::vector<Case> cases = {
      {"a reply", "data.txt\n", "File?after\n"},
      {"an empty reply", "\n", "File?after\n"},
      {"a reply that wraps", longReply + "\n", "File?after\n"},
      {"the end of input", "", "File?\nafter\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    Console console(ConsoleEncoding::utf8,
                    std::make_unique<TranscriptOutput>([&out](std::string_view b) { out += b; },
                                                       [](std::string_view) {}, true),
                    scriptedInput(c.script));
    console.readLine("File?", 200);
    console.writeLine("after");
    console.flush();
    EXPECT_EQ(out, c.transcript) << c.what;
  }
  // Without the echo (a pipe) the transcript shows the reply itself.
  TranscriptConsole piped("data.txt\n");
  piped.console().readLine("File?", 200);
  piped.console().writeLine("after");
  EXPECT_EQ(piped.transcript(), "File?data.txt\nafter\n");
}

}  // namespace
}  // namespace zelvant
