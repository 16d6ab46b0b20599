/*
 * Compares the exact bytes a TerminalRenderer sends with what was written to the Console that owns
 * it. The console changes its model of the screen, and the renderer turns the difference into
 * escape sequences and passes them to a callback, which here collects them. The first tests draw
 * after every operation; the later ones add a frame interval and a clock moved by hand, so changes
 * pile up until the interval has passed, a flush, a handover to another program or the console's
 * end.
 */
#include "platform/terminal_renderer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace zelvant {
namespace {

// A console drawn on a terminal whose bytes go to a string.
struct DrawnConsole {
  // The callback holds this object's address, so a DrawnConsole must stay where it was built.
  explicit DrawnConsole(ConsoleEncoding encoding = ConsoleEncoding::utf8, int cursorRow = 0)
      : console(encoding,
                std::make_unique<TerminalRenderer>([this](std::string_view b) { bytes += b; },
                                                   encoding, [cursorRow] { return cursorRow; }),
                nullptr) {}
  // Empties the string as it returns it, so each check sees only the bytes sent since the last
  // one.
  std::string take() { return std::exchange(bytes, std::string()); }
  // Declared before the console and so destroyed after it: the renderer still writes here while it
  // is being destroyed.
  std::string bytes;
  Console console;
};

TEST(TerminalRenderer, DrawsOnlyWhatChanged) {
  DrawnConsole drawn;
  drawn.console.clear();
  // In order: scrolling limited to rows 1 to 25, cursor home, erase to the end of the screen,
  // cursor to the model's position.
  EXPECT_EQ(drawn.take(), "\x1b[1;25r\x1b[H\x1b[J\x1b[1;1H");
  drawn.console.locate(10, 15);
  drawn.console.write("ab");
  // The first move comes from locate. The write then draws row 10 from its start: erase, 14
  // blanks, "ab", and the cursor to column 15 + 2 = 17.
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
  // A newline on the last row of the scrolling region makes the terminal scroll by itself, so no
  // row has to be sent again.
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
  // Both characters take two columns in the model, but a terminal may draw σ in one. The move to
  // column 5 puts x in its place either way.
  EXPECT_EQ(utf8.take(), "\x1b[1;25r\x1b[1;1H\x1b[K重σ\x1b[5Gx\x1b[1;6H");
}

TEST(TerminalRenderer, TextAddedAtTheEndOfARowIsDrawnAlone) {
  for (ConsoleEncoding encoding : {ConsoleEncoding::utf8, ConsoleEncoding::big5}) {
    DrawnConsole drawn(encoding);
    drawn.console.write("重新:");
    drawn.take();
    drawn.console.write("ab");
    // The text so far fills 2 + 2 + 1 = 5 columns, so the new part starts at column 6 and nothing
    // is erased.
    EXPECT_EQ(drawn.take(), "\x1b[1;6Hab\x1b[1;8H");
    drawn.console.locate(1, 1);
    drawn.console.write("x");  // a change inside the row: drawn again whole
    // x covers the first half of a wide character, whose other half turns into the blank after it.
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
  // The scrolling region is reset and the cursor goes to row 3, below "two", although the model's
  // cursor stood in row 1.
  EXPECT_EQ(bytes, "\x1b[r\x1b[3;1H");
}

TEST(TerminalRenderer, AfterAnotherProgramGoesOnAtTheRowItLeft) {
  DrawnConsole drawn(ConsoleEncoding::utf8, 7);
  drawn.console.writeLine("choose");
  drawn.take();
  drawn.console.handOver([] {});
  EXPECT_EQ(drawn.console.screen().row(), 7);
  // The model starts out blank after the handover, since the other program may have changed what
  // the terminal shows.
  EXPECT_EQ(drawn.console.screen().trimmedRowText(1), "");
  drawn.console.write("p");
  EXPECT_NE(drawn.take().find("\x1b[7;1H\x1b[Kp"), std::string::npos);
}

// A renderer that draws frames at most every 4 ms of a clock the test moves.
struct CoalescedConsole {
  CoalescedConsole()
      : console(std::make_unique<Console>(
            ConsoleEncoding::utf8,
            std::make_unique<TerminalRenderer>(
                [this](std::string_view b) { writes.emplace_back(b); }, ConsoleEncoding::utf8,
                [] { return 0; },
                RendererFrames{std::chrono::milliseconds(4), [this] { return now; }}),
            nullptr)) {}
  std::vector<std::string> writes;
  TerminalRenderer::Clock::time_point now{};
  // Held by pointer so that a test can end the console and still read the writes; last in order,
  // so it also goes first by default.
  std::unique_ptr<Console> console;
};

TEST(TerminalRenderer, ABurstWithinAFrameIntervalIsDrawnOnceWhenFlushed) {
  CoalescedConsole drawn;
  drawn.console->clear();
  ASSERT_EQ(drawn.writes.size(), 1u);  // the first operation starts drawing at once
  for (int i = 0; i < 100; ++i) drawn.console->writeLine("line " + std::to_string(i));
  EXPECT_EQ(drawn.writes.size(), 1u);
  drawn.console->flush();
  ASSERT_EQ(drawn.writes.size(), 2u);
  // One frame: the last 24 lines, each drawn once.
  const std::string& frame = drawn.writes[1];
  for (int i = 76; i < 100; ++i) {
    const std::string line = "line " + std::to_string(i);
    EXPECT_NE(frame.find(line), std::string::npos) << line;
    EXPECT_EQ(frame.find(line), frame.rfind(line)) << line;
  }
  // Lines that scrolled away between two frames are never sent.
  EXPECT_EQ(frame.find("line 75"), std::string::npos);
  drawn.console->flush();
  EXPECT_EQ(drawn.writes.size(), 2u);  // nothing changed since
}

TEST(TerminalRenderer, DrawsAgainOnceTheIntervalHasPassed) {
  CoalescedConsole drawn;
  drawn.console->write("a");
  drawn.console->write("b");
  EXPECT_EQ(drawn.writes.size(), 1u);
  // One microsecond short of the interval, so c waits with b; at exactly 4 ms the next write draws
  // b, c and d in one frame.
  drawn.now += std::chrono::microseconds(3999);
  drawn.console->write("c");
  EXPECT_EQ(drawn.writes.size(), 1u);
  drawn.now += std::chrono::microseconds(1);
  drawn.console->write("d");
  ASSERT_EQ(drawn.writes.size(), 2u);
  EXPECT_EQ(drawn.writes[1], "\x1b[1;2Hbcd\x1b[1;5H");
}

TEST(TerminalRenderer, NeverBehindTheModelWhenAnotherProgramTakesTheTerminalOrAtTheEnd) {
  CoalescedConsole drawn;
  drawn.console->write("first");
  drawn.console->writeLine(" row");
  std::vector<std::string> beforeTheProgram;
  // The copy is taken inside the callback, so it holds just what reached the terminal before the
  // other program would start.
  drawn.console->handOver([&] { beforeTheProgram = drawn.writes; });
  ASSERT_EQ(beforeTheProgram.size(), 3u);  // the first frame, the last one, the end of drawing
  EXPECT_EQ(beforeTheProgram[1], "\x1b[1;6H row\x1b[2;1H");

  drawn.console->write("after");  // starts drawing again at once
  drawn.writes.clear();
  drawn.console->write(" more");
  EXPECT_TRUE(drawn.writes.empty());
  // Ends the console with " more" still undrawn, as the clock has not moved.
  drawn.console.reset();
  ASSERT_EQ(drawn.writes.size(), 2u);  // the last frame, then the end of drawing
  EXPECT_NE(drawn.writes[0].find(" more"), std::string::npos);
}

}  // namespace
}  // namespace zelvant
