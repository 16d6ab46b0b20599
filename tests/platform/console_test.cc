#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/big5.h"
#include "platform/console_io.h"
#include "tests/support/fakes.h"

namespace zelvant {
namespace {

using testing::TranscriptConsole;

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

TEST(ConsoleReadLine, AppliesTheInputRules) {
  struct Case {
    std::string script;
    std::optional<std::string> reply;
    std::string transcript;
  };
  const std::vector<Case> cases = {
      {"  data.txt \t\n", "data.txt", "File?  data.txt\n"},
      {"data.txt\r\n", "data.txt", "File?data.txt\n"},
      {"   \n", "", "File?\n"},
      {"\"a, b\"\n", "a, b", "File?\"a, b\"\n"},
      {"  \" x \"  \n", " x ", "File?  \" x \"\n"},
      {"a,b\nok\n", "ok", "File?a,b\n" + kRedo + "\nFile?ok\n"},
      {"\"a\"b\nok\n", "ok", "File?\"a\"b\n" + kRedo + "\nFile?ok\n"},
      {"last", "last", "File?last\n"},
      {"", std::nullopt, "File?\n"},
      {"a,b\n", std::nullopt, "File?a,b\n" + kRedo + "\nFile?\n"},
  };
  for (const Case& c : cases) {
    TranscriptConsole fake(c.script);
    EXPECT_EQ(fake.console().readLine("File?"), c.reply) << c.script;
    EXPECT_EQ(fake.transcript(), c.transcript) << c.script;
    EXPECT_EQ(fake.screen().column(), 1) << c.script;
  }
}

TEST(ConsoleReadLine, EchoesTheReplyAndMovesToTheNextLine) {
  TranscriptConsole fake("資料.txt\nsecond\n");
  Console& console = fake.console();
  EXPECT_EQ(console.readLine("名:"), "資料.txt");
  EXPECT_EQ(console.screen().trimmedRowText(1), "名:資料.txt");
  EXPECT_EQ(console.screen().row(), 2);
  EXPECT_EQ(console.readLine("名:"), "second");
  EXPECT_EQ(console.readLine("名:"), std::nullopt);
}

TEST(ConsoleReadKey, PipeSemantics) {
  TranscriptConsole fake("a\n1\r\n中\n\x1b[A\n\n\nz");
  Console& console = fake.console();
  const std::vector<std::optional<std::string>> keys = {
      "a", "1", "中", "\x1b", "[", "A", "\n", "\n", "z", std::nullopt, std::nullopt};
  for (const auto& expected : keys) EXPECT_EQ(console.readKey(), expected);
  EXPECT_EQ(fake.transcript(), "");  // no echo
}

TEST(ConsoleReadKey, Big5CharacterIsOneKey) {
  TranscriptConsole fake("\xa4\x40\n1", ConsoleEncoding::big5);
  EXPECT_EQ(fake.console().readKey(), "\xa4\x40");
  EXPECT_EQ(fake.console().readKey(), "1");
  EXPECT_EQ(fake.console().readKey(), std::nullopt);
}

TEST(ConsoleReadLine, ThenReadKeyShareTheScript) {
  TranscriptConsole fake("test.dat\n3\nnext\n");
  EXPECT_EQ(fake.console().readLine("?"), "test.dat");
  EXPECT_EQ(fake.console().readKey(), "3");
  EXPECT_EQ(fake.console().readLine("?"), "next");
}

// Input that notes what the transcript showed when the console began to wait.
class SnoopingInput : public ConsoleInput {
 public:
  explicit SnoopingInput(const std::string& transcript) : transcript_(transcript) {}
  std::optional<std::string> readLine(const std::function<void(std::string_view)>&) override {
    seen.push_back(transcript_);
    return "reply";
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
    console.readLine("File?");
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

}  // namespace
}  // namespace zelvant
