// Replays the renderer's bytes on a small terminal (the escape sequences it
// uses, deferred wrap, a scroll region; 30 rows, so that anything drawn below
// row 25 shows) and checks that the terminal shows what the model holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/terminal_renderer.h"

namespace zelvant {
namespace {

// Cursor rows and columns count from 1, as in the escape sequences; only the index into cells_
// counts from 0. A wide character keeps its bytes in its left cell and leaves the right one an
// empty string, so joining a row's cells gives the text without a stray blank.
class ReplayTerminal {
 public:
  static constexpr int kRows = 30;
  static constexpr int kColumns = 80;

  ReplayTerminal() : cells_(kRows, std::vector<std::string>(kColumns, " ")) {}

  // A sequence or a multi-byte character must lie whole within one call, because no part of it is
  // carried over to the next.
  void feed(std::string_view bytes) {
    for (std::size_t pos = 0; pos < bytes.size();) {
      const auto lead = static_cast<unsigned char>(bytes[pos]);
      if (lead == 0x1b) {
        pos = escape(bytes, pos);
      } else if (lead == '\n') {
        lineFeed();
        column_ = 1;  // the terminal's output processing adds the CR
        ++pos;
      } else if (lead == '\r') {
        column_ = 1;
        pending_ = false;
        ++pos;
      } else {
        const std::size_t length =
            static_cast<std::size_t>(characterLength(lead, ConsoleEncoding::utf8));
        print(bytes.substr(pos, length), lead < 0x80 ? 1 : 2);
        pos += length;
      }
    }
  }

  std::string trimmedRow(int row) const {
    std::string text;
    for (const std::string& cell : cells_[static_cast<std::size_t>(row - 1)]) text += cell;
    // In a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole text is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  int row() const { return row_; }
  int column() const { return column_; }

 private:
  std::size_t escape(std::string_view bytes, std::size_t pos) {
    if (bytes.substr(pos, 2) != "\x1b[") return pos + 2;
    std::size_t end = pos + 2;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
    const std::string params(bytes.substr(pos + 2, end - pos - 2));
    // atoi stops at the semicolon: for ESC[10;15H params is "10;15", so first is 10 and second 15;
    // an absent number gives 0.
    const int first = params.empty() ? 0 : std::atoi(params.c_str());
    const std::size_t semicolon = params.find(';');
    const int second =
        semicolon == std::string::npos ? 0 : std::atoi(params.c_str() + semicolon + 1);
    // Without this, a character placed after a full row would go to the start of the next row
    // instead of the place the sequence chose.
    pending_ = false;
    switch (bytes[end]) {
      case 'H':
        row_ = std::clamp(first == 0 ? 1 : first, 1, kRows);
        column_ = std::clamp(second == 0 ? 1 : second, 1, kColumns);
        break;
      case 'G':
        column_ = std::clamp(first == 0 ? 1 : first, 1, kColumns);
        break;
      case 'K':
        for (int c = column_; c <= kColumns; ++c) cell(row_, c) = " ";
        break;
      case 'J':
        for (int c = column_; c <= kColumns; ++c) cell(row_, c) = " ";
        for (int r = row_ + 1; r <= kRows; ++r) {
          for (int c = 1; c <= kColumns; ++c) cell(r, c) = " ";
        }
        break;
      case 'r':
        top_ = params.empty() ? 1 : first;
        bottom_ = params.empty() ? kRows : second;
        row_ = 1;
        column_ = 1;
        break;
      default:
        // A sequence not handled above fails the test instead of passing by unseen, so a new one
        // in the renderer needs its case here.
        ADD_FAILURE() << "unexpected escape sequence " << params << bytes[end];
    }
    return end + 1;
  }

  std::string& cell(int row, int column) {
    return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  }

  void lineFeed() {
    pending_ = false;
    if (row_ == bottom_) {
      cells_.erase(cells_.begin() + (top_ - 1));
      // The erase moved the rows below the region up by one; this insertion moves them back. With
      // region 1 to 25, row 1 is lost, rows 2 to 25 move up, row 25 becomes blank and 26 to 30
      // stay.
      cells_.insert(cells_.begin() + (bottom_ - 1), std::vector<std::string>(kColumns, " "));
    } else if (row_ < kRows) {
      ++row_;
    }
  }

  void print(std::string_view glyph, int width) {
    // A wide glyph fits at column 79 (79 + 1 = 80), but at 80 it would need 81 and goes to the
    // next row first.
    if (pending_ || column_ + width - 1 > kColumns) {
      lineFeed();
      column_ = 1;
    }
    cell(row_, column_) = std::string(glyph);
    if (width == 2) cell(row_, column_ + 1) = "";
    column_ += width;
    // The cursor waits in column 80 until another glyph comes, so a full row followed by a line
    // feed goes down one row, not two.
    if (column_ > kColumns) {
      column_ = kColumns;
      pending_ = true;
    }
  }

  std::vector<std::vector<std::string>> cells_;
  int row_ = 1;
  int column_ = 1;
  bool pending_ = false;
  int top_ = 1;
  int bottom_ = kRows;
};

// An ASSERT returns from this function only, so after a mismatch the run goes on with its next
// step.
void expectSame(const ReplayTerminal& terminal, const Screen& screen, const std::string& step) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    ASSERT_EQ(terminal.trimmedRow(row), screen.trimmedRowText(row)) << step << ", row " << row;
  }
  for (int row = Screen::kRows + 1; row <= ReplayTerminal::kRows; ++row) {
    ASSERT_EQ(terminal.trimmedRow(row), "") << step << ", row " << row;
  }
  ASSERT_EQ(terminal.row(), screen.row()) << step;
  // After a full row the terminal's cursor stays in column 80, so a model column past the last
  // counts as 80.
  ASSERT_EQ(terminal.column(), std::min(screen.column(), Screen::kColumns)) << step;
}

// The progress screen and the end sweep of a run, then a few edge cases of
// wrapping; `check` is called after each step.
template <typename Check>
void playRun(Console& console, Check check) {
  console.clear();
  check("clear");
  console.locate(10, 15);
  console.write("Zelvant2 ");
  console.writeName("A_RATHER_LONG_NAME.TXT");
  console.write("程式執行中......每隔三秒鐘會發出聲音,直到結束。");
  console.endLine();
  check("title");
  console.locate(11, 25);
  console.write("開始時間=1996-05-20    14:03:27");
  console.endLine();
  check("start time");
  for (int i = 0; i < 199; ++i) {
    console.writeLine("我是正常結束的,請放心!!!");
    check("sweep line " + std::to_string(i));
  }
  console.locate(25, 79);
  console.write("中x");  // a wide character that moves to the next row, and a scroll
  check("wide at 79");
  // By the rules of print, 中 fills columns 79 and 80 and x wraps to column 1, so 79 more
  // characters end exactly in column 80.
  console.write(std::string(79, 'y'));  // a full row: the wrap is pending
  check("pending wrap");
  console.endLine();
  check("line end after a full row");
}

TEST(TerminalReplay, ProgressScreenAndEndSweepShowAsTheModelHoldsThem) {
  ReplayTerminal terminal;
  terminal.feed("old shell output\n$ zelvant2 data\n");
  Console console(ConsoleEncoding::utf8,
                  std::make_unique<TerminalRenderer>([&](std::string_view b) { terminal.feed(b); },
                                                     ConsoleEncoding::utf8),
                  nullptr);
  playRun(console, [&](const std::string& step) { expectSame(terminal, console.screen(), step); });
}

// Frames at most every 4 ms while the clock moves on by 0 to 3 ms a step:
// whenever the console is flushed the terminal shows what the model holds.
TEST(TerminalReplay, CoalescedFramesCatchUpWithTheModelWhenFlushed) {
  ReplayTerminal terminal;
  terminal.feed("old shell output\n$ zelvant2 data\n");
  TerminalRenderer::Clock::time_point now{};
  unsigned step = 0;
  Console console(
      ConsoleEncoding::utf8,
      std::make_unique<TerminalRenderer>(
          [&](std::string_view b) { terminal.feed(b); }, ConsoleEncoding::utf8, [] { return 0; },
          RendererFrames{std::chrono::milliseconds(4),
                         [&] {
                           // The steps are 3, 2, 1 and 0 ms in turn (7, 14, 21 and 28 modulo 4),
                           // the same in every run, so some readings come before the 4 ms are up
                           // and others after.
                           now += std::chrono::milliseconds((++step * 7) % 4);
                           return now;
                         }}),
      nullptr);
  int shownBehind = 0;
  playRun(console, [&](const std::string& name) {
    // This has to come before the flush, which would remove the difference it counts; it looks at
    // the cursor's row only.
    if (terminal.trimmedRow(console.screen().row()) !=
        console.screen().trimmedRowText(console.screen().row())) {
      ++shownBehind;
    }
    console.flush();
    expectSame(terminal, console.screen(), name);
  });
  EXPECT_GT(shownBehind, 0);  // frames were left out between flushes
}

}  // namespace
}  // namespace zelvant
