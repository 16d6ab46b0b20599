#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/console_io.h"

namespace zelvant {
namespace {

// A console drawn on a terminal whose bytes go to a string.
struct DrawnConsole {
  explicit DrawnConsole(ConsoleEncoding encoding = ConsoleEncoding::utf8, int cursorRow = 0)
      : console(encoding,
                std::make_unique<TerminalRenderer>([this](std::string_view b) { bytes += b; },
                                                   encoding, [cursorRow] { return cursorRow; }),
                nullptr) {}
  std::string take() { return std::exchange(bytes, std::string()); }
  std::string bytes;
  Console console;
};

TEST(TerminalRenderer, DrawsOnlyWhatChanged) {
  DrawnConsole drawn;
  drawn.console.clear();
  EXPECT_EQ(drawn.take(), "\x1b[1;25r\x1b[H\x1b[J\x1b[1;1H");
  drawn.console.locate(10, 15);
  drawn.console.write("ab");
  EXPECT_EQ(drawn.take(), "\x1b[10;15H\x1b[10;1H\x1b[K              ab\x1b[10;17H");
  drawn.console.locate(10, 17);
  EXPECT_EQ(drawn.take(), "");  // nothing changed, the cursor stands there
}

TEST(TerminalRenderer, ScrollsTheTop25RowsAsTheModelScrolls) {
  DrawnConsole drawn;
  drawn.console.locate(25, 1);
  drawn.console.write("last");
  drawn.take();
  drawn.console.endLine();
  EXPECT_EQ(drawn.take(), "\x1b[25;1H\n\x1b[25;1H");
  drawn.console.write("x");
  EXPECT_EQ(drawn.take(), "\x1b[25;1H\x1b[Kx\x1b[25;2H");
}

TEST(TerminalRenderer, TextInBig5OrUtf8AndNarrowLookingGlyphsRepositioned) {
  DrawnConsole big5(ConsoleEncoding::big5);
  big5.console.write("重σ");
  EXPECT_EQ(big5.take(), "\x1b[1;25r\x1b[1;1H\x1b[K\xad\xab\xa3\x6d\x1b[1;5H");
  DrawnConsole utf8(ConsoleEncoding::utf8);
  utf8.console.write("重σx");
  EXPECT_EQ(utf8.take(), "\x1b[1;25r\x1b[1;1H\x1b[K重σ\x1b[5Gx\x1b[1;6H");
}

TEST(TerminalRenderer, TextAddedAtTheEndOfARowIsDrawnAlone) {
  for (ConsoleEncoding encoding : {ConsoleEncoding::utf8, ConsoleEncoding::big5}) {
    DrawnConsole drawn(encoding);
    drawn.console.write("重新:");
    drawn.take();
    drawn.console.write("ab");
    EXPECT_EQ(drawn.take(), "\x1b[1;6Hab\x1b[1;8H");
    drawn.console.locate(1, 1);
    drawn.console.write("x");  // a change inside the row: drawn again whole
    EXPECT_TRUE(drawn.take().starts_with("\x1b[1;1H\x1b[1;1H\x1b[Kx "));
  }
}

TEST(TerminalRenderer, LeavesTheCursorBelowWhatWasDrawn) {
  std::string bytes;
  {
    Console console(ConsoleEncoding::utf8,
                    std::make_unique<TerminalRenderer>([&](std::string_view b) { bytes += b; },
                                                       ConsoleEncoding::utf8),
                    nullptr);
    console.writeLine("one");
    console.write("two");
    console.locate(1, 1);
    bytes.clear();
  }
  EXPECT_EQ(bytes, "\x1b[r\x1b[3;1H");
}

TEST(TerminalRenderer, AfterAnotherProgramGoesOnAtTheRowItLeft) {
  DrawnConsole drawn(ConsoleEncoding::utf8, 7);
  drawn.console.writeLine("choose");
  drawn.take();
  drawn.console.handOver([] {});
  EXPECT_EQ(drawn.console.screen().row(), 7);
  EXPECT_EQ(drawn.console.screen().trimmedRowText(1), "");
  drawn.console.write("p");
  EXPECT_NE(drawn.take().find("\x1b[7;1H\x1b[Kp"), std::string::npos);
}

}  // namespace
}  // namespace zelvant
