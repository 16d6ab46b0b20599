/*
 * Checks how the words after the program name become one file argument, and when they are a
 * request for help or version instead. Each case is given without the program name, which is put
 * in front before the call. The argument is compared both as typed and in upper case, the latter
 * depending on the console encoding.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvant {
namespace {

CommandLineArgument argumentOf(std::vector<const char*> words, ConsoleEncoding encoding) {
  words.insert(words.begin(), "zelvant2");
  return commandLineArgument(static_cast<int>(words.size()), words.data(), encoding);
}

TEST(CommandLineArgument, JoinsWordsDropsLeadingBlanksKeepsTrailingOnes) {
  struct Case {
    std::vector<const char*> words;
    std::string asGiven;
    std::string text;
  };
  // Words are joined by one blank before leading blanks go: "  my" and "data.txt " make "  my
  // data.txt ", then "my data.txt ". Empty words add only blanks, so "", "", "x" gives "x".
  const std::vector<Case> cases = {
      {{}, "", ""},
      {{"data.txt"}, "data.txt", "DATA.TXT"},
      {{"  my", "data.txt "}, "my data.txt ", "MY DATA.TXT "},
      {{"", "", "x"}, "x", "X"},
      {{"   "}, "", ""},
      {{"Mixed_09.z"}, "Mixed_09.z", "MIXED_09.Z"},
  };
  for (const Case& c : cases) {
    const CommandLineArgument argument = argumentOf(c.words, ConsoleEncoding::utf8);
    EXPECT_EQ(argument.asGiven, c.asGiven);
    EXPECT_EQ(argument.text, c.text);
  }
}

TEST(UpperCased, OnlyAToZAndNeverABig5TrailByte) {
  // Big5 0xA461 has the trail byte 'a'.
  const std::string big5Name =
      "\xa4"
      "a"
      "b.txt";
  EXPECT_EQ(upperCased(big5Name, ConsoleEncoding::big5),
            "\xa4"
            "a"
            "B.TXT");
  // Bytes of a multi-byte UTF-8 character are all 0x80 or more, so none can be mistaken for a
  // letter; ä stays lower case.
  EXPECT_EQ(upperCased("資料a.txt", ConsoleEncoding::utf8), "資料A.TXT");
  EXPECT_EQ(upperCased("äz\xc3\xa4", ConsoleEncoding::utf8), "äZ\xc3\xa4");
  EXPECT_EQ(argumentOf({"\xa4"
                        "a.dat"},
                       ConsoleEncoding::big5)
                .text,
            "\xa4"
            "a.DAT");
}

TEST(InformationRequest, OnlyOneArgumentThatIsExactlyAFlag) {
  struct Case {
    std::vector<const char*> words;
    InformationRequest request;
  };
  // The match is exact, with no trimming or case folding, and a second word on either side cancels
  // it.
  const Case cases[] = {
      {{"--help"}, InformationRequest::help},
      {{"-h"}, InformationRequest::help},
      {{"--version"}, InformationRequest::version},
      {{}, InformationRequest::none},
      {{"./--help"}, InformationRequest::none},
      {{" --help"}, InformationRequest::none},
      {{"--help "}, InformationRequest::none},
      {{"--HELP"}, InformationRequest::none},
      {{"-V"}, InformationRequest::none},
      {{"--help", "data.txt"}, InformationRequest::none},
      {{"data.txt", "--version"}, InformationRequest::none},
  };
  for (const Case& c : cases) {
    std::vector<const char*> words = c.words;
    words.insert(words.begin(), "zelvant2");
    // front() on an empty vector is undefined, so the case without words needs its own label.
    EXPECT_EQ(informationRequest(static_cast<int>(words.size()), words.data()), c.request)
        << (c.words.empty() ? "(none)" : c.words.front());
  }
}

}  // namespace
}  // namespace zelvant
