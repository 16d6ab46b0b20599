/*
 * Checks the quoting of command words by round trip, putting each behind a program name and
 * splitting the line again with Windows' own CommandLineToArgvW, and then pins which words get
 * quotes at all.
 */
#include "platform/win32/command_quoting.h"

#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <shellapi.h>  // after windows.h: it needs its types
// clang-format on

#include <string>
#include <vector>

namespace zelvant {
namespace {

// The words the program's own parsing finds in a command line.
std::vector<std::wstring> parsedWords(const std::wstring& commandLine) {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(commandLine.c_str(), &count);
  std::vector<std::wstring> result(words, words + count);
  // The array and its strings are one block, so it is freed only after result has copied the
  // words.
  LocalFree(static_cast<HLOCAL>(words));
  return result;
}

TEST(CommandQuoting, EveryWordComesBackExactlyAsTheOneArgument) {
  const std::wstring words[] = {
      L"data.txt",
      L"",
      L"my data.txt",
      L" leading and trailing ",
      L"\"quoted\"",
      L"a\"b",
      L"dir\\",
      L"dir\\\\",
      L"C:\\data files\\",
      L"a\\\"b",
      L"a\\\\\"b",
      L"x & del *.* | more > y < z ^ %PATH% !v!",
      L"\t tab",
      L"資料檔.txt",
  };
  for (const std::wstring& word : words) {
    const std::vector<std::wstring> parsed =
        parsedWords(L"zelvant2.exe " + quotedCommandWord(word));
    // Word 0 is the program name; a word split at a blank would give more than 2, a lost empty
    // word only 1.
    ASSERT_EQ(parsed.size(), 2u) << quotedCommandWord(word).size();
    EXPECT_TRUE(parsed[1] == word);
  }
}

TEST(CommandQuoting, PlainWordsStandUnquoted) {
  EXPECT_TRUE(quotedCommandWord(L"data.txt") == L"data.txt");
  EXPECT_TRUE(quotedCommandWord(L"a\\b") == L"a\\b");
  EXPECT_TRUE(quotedCommandWord(L"") == L"\"\"");
  EXPECT_TRUE(quotedCommandWord(L"dir\\ x") == L"\"dir\\ x\"");
  EXPECT_TRUE(quotedCommandWord(L"x\\") == L"x\\");
  // The last backslash is doubled, or it would escape the closing quote.
  EXPECT_TRUE(quotedCommandWord(L"x y\\") == L"\"x y\\\\\"");
}

}  // namespace
}  // namespace zelvant
