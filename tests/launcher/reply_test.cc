/*
 * Checks how one typed line turns into a file name, an empty reply or a refusal with its message.
 * A table of lines goes through fileReply with a limit of 8 bytes, and a second test gives it a
 * line already marked as too long.
 */
#include "launcher/reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvant {
namespace {

using namespace std::string_literals;

TEST(FileReply, TheReplyRule) {
  using Kind = FileReply::Kind;
  const std::string redo(kRedoMessage);
  const std::string nul(kNulMessage);
  const std::string tooLong = tooLongMessage(8);
  struct Case {
    std::string line;
    Kind kind;
    std::string nameOrMessage;
  };
  // Lines with a NUL need the s suffix, or the string would end before it and the case would test
  // another reply.
  const std::vector<Case> cases = {
      {"data.txt", Kind::name, "data.txt"},
      {"  data.txt \t", Kind::name, "data.txt"},
      {"my data", Kind::name, "my data"},
      {"", Kind::empty, ""},
      {" \t ", Kind::empty, ""},
      {"a,b", Kind::refused, redo},
      {",", Kind::refused, redo},
      {"\"a, b\"", Kind::name, "a, b"},
      {"  \" x \"  ", Kind::name, " x "},
      {"\"open", Kind::name, "open"},  // an unclosed quote runs to the end
      {"\"a\"b", Kind::refused, redo},
      {"\"\"", Kind::refused, redo},  // quotes around nothing name no file
      {"\"", Kind::refused, redo},
      {"  \"  ", Kind::refused, redo},
      {"a\0b"s, Kind::refused, nul},
      {"\"a\0\""s, Kind::refused, nul},
      {"\0"s, Kind::refused, nul},
      {"12345678", Kind::name, "12345678"},  // exactly the longest name
      {"123456789", Kind::refused, tooLong},
      {"  \"12345678\"  ", Kind::name, "12345678"},  // quotes and blanks do not count
      {"\"123456789\"", Kind::refused, tooLong},
  };
  for (const Case& c : cases) {
    const FileReply reply = fileReply(InputLine{c.line}, 8);
    EXPECT_EQ(reply.kind, c.kind) << c.line;
    // The text to compare is in message for a refusal and in name otherwise, so an empty reply
    // must also leave name empty.
    EXPECT_EQ(reply.kind == Kind::refused ? reply.message : reply.name, c.nameOrMessage) << c.line;
  }
}

TEST(FileReply, ALineTheConsoleFoundTooLongIsRefused) {
  // The mark decides, not the text: the line is empty here, yet it is refused as too long instead
  // of being taken as an empty reply.
  const FileReply reply = fileReply(InputLine{"", true}, 4095);
  EXPECT_EQ(reply.kind, FileReply::Kind::refused);
  EXPECT_EQ(reply.message, "檔案名稱太長,不可超過4095個位元組");
}

}  // namespace
}  // namespace zelvant
