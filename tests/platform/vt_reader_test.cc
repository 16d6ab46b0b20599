/*
 * Checks that a stream of text and escape sequences is turned into the right calls on
 * ConsoleOperations, and that those calls suffice to draw the console. Two receivers stand behind
 * the reader: one lists the calls as words, to be compared with an expected list, the other
 * applies them to a grid of cells. In the last test bytes go from the console's renderer through
 * the reader to that grid, which is compared with the console's own screen as the run goes on. The
 * reader keeps unfinished input between feeds, so the table of cases gives each case a new one.
 */
#include "platform/vt_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/terminal_renderer.h"

namespace zelvant {
namespace {

// Notes each operation as a word.
class Recorder : public ConsoleOperations {
 public:
  void text(std::string_view bytes) override { log.push_back("text " + std::string(bytes)); }
  void lineFeed() override { log.emplace_back("LF"); }
  void carriageReturn() override { log.emplace_back("CR"); }
  void bell() override { log.emplace_back("bell"); }
  void cursorTo(int row, int column) override {
    log.push_back("to " + std::to_string(row) + "," + std::to_string(column));
  }
  void cursorColumn(int column) override { log.push_back("column " + std::to_string(column)); }
  void eraseToLineEnd() override { log.emplace_back("erase line"); }
  void eraseToScreenEnd() override { log.emplace_back("erase screen"); }
  void scrollRegion(int top, int bottom) override {
    log.push_back("region " + std::to_string(top) + "-" + std::to_string(bottom));
  }
  void saveCursor() override { log.emplace_back("save"); }
  void restoreCursor() override { log.emplace_back("restore"); }
  std::vector<std::string> log;
};

TEST(VtReader, EachSequenceOfTheRendererBecomesItsOperation) {
  struct Case {
    std::string bytes;
    std::vector<std::string> operations;
  };
  const Case cases[] = {
      {"\x1b[10;15Hab", {"to 10,15", "text ab"}},
      {"\x1b[H\x1b[J", {"to 1,1", "erase screen"}},
      {"\x1b[K\x1b[5Gx", {"erase line", "column 5", "text x"}},
      {"\x1b[1;25r", {"region 1-25"}},
      {"\x1b[r", {"region 0-0"}},
      {"\x1b"
       "7\x1b[r\x1b"
       "8\r\n",
       {"save", "region 0-0", "restore", "CR", "LF"}},
      {"a\ab", {"text a", "bell", "text b"}},
      {"重σ\x1b[1;5H", {"text 重σ", "to 1,5"}},
      {"\x1b[2Kx\x1b[?25l", {"text x"}},  // sequences the renderer never writes
  };
  for (const Case& c : cases) {
    Recorder recorder;
    VtReader reader(recorder);
    reader.feed(c.bytes);
    EXPECT_EQ(recorder.log, c.operations) << c.bytes;
  }
}

TEST(VtReader, ASequenceSplitBetweenWritesIsCompletedByTheNext) {
  Recorder recorder;
  VtReader reader(recorder);
  // The cut falls inside a number: the 1 kept from this feed and the 2 of the next must join to
  // row 12.
  reader.feed("ab\x1b[1");
  reader.feed("2;3");
  reader.feed("Hc");
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"text ab", "to 12,3", "text c"}));
}

// A console window of 30 rows that only the operations change: no wrap at the
// last column (the console's wrap is off while it is drawn), a line feed goes
// to the next row's start and scrolls the region at its bottom.
class ConsoleWindow : public ConsoleOperations {
 public:
  static constexpr int kRows = 30;
  static constexpr int kColumns = 80;
  ConsoleWindow() : cells_(kRows, std::vector<std::string>(kColumns, " ")) {}

  void text(std::string_view bytes) override {
    for (std::size_t pos = 0; pos < bytes.size();) {
      const auto lead = static_cast<unsigned char>(bytes[pos]);
      const auto length = static_cast<std::size_t>(characterLength(lead, ConsoleEncoding::utf8));
      const int width = lead < 0x80 ? 1 : 2;
      // A wide character at column 80 has no room and is dropped, with the cursor left in place; a
      // narrow one there overwrites the last cell.
      if (column_ + width - 1 <= kColumns) {
        cell(row_, column_) = std::string(bytes.substr(pos, length));
        if (width == 2) cell(row_, column_ + 1) = "";
        column_ = std::min(column_ + width, kColumns);
      }
      pos += length;
    }
  }
  void lineFeed() override {
    if (row_ == bottom_) {
      cells_.erase(cells_.begin() + (top_ - 1));
      // Once the erase has shifted the lower rows up, index bottom_ - 1 is the region's last row
      // again, so the rows below it end where they were.
      cells_.insert(cells_.begin() + (bottom_ - 1), std::vector<std::string>(kColumns, " "));
    } else if (row_ < kRows) {
      ++row_;
    }
    column_ = 1;
  }
  void carriageReturn() override { column_ = 1; }
  void bell() override {}
  void cursorTo(int row, int column) override {
    row_ = std::clamp(row, 1, kRows);
    column_ = std::clamp(column, 1, kColumns);
  }
  void cursorColumn(int column) override { column_ = std::clamp(column, 1, kColumns); }
  void eraseToLineEnd() override {
    for (int c = column_; c <= kColumns; ++c) cell(row_, c) = " ";
  }
  void eraseToScreenEnd() override {
    eraseToLineEnd();
    for (int r = row_ + 1; r <= kRows; ++r) {
      for (int c = 1; c <= kColumns; ++c) cell(r, c) = " ";
    }
  }
  void scrollRegion(int top, int bottom) override {
    // The reader passes a region without numbers as 0 and 0, which stands for all rows here. The
    // cursor goes to 1,1, so a drawer that wants to keep its place saves it before and restores it
    // after.
    top_ = top == 0 ? 1 : top;
    bottom_ = bottom == 0 ? kRows : bottom;
    cursorTo(1, 1);
  }
  void saveCursor() override { saved_ = {row_, column_}; }
  void restoreCursor() override { cursorTo(saved_.first, saved_.second); }

  std::string trimmedRow(int row) {
    std::string text;
    for (const std::string& c : cells_[static_cast<std::size_t>(row - 1)]) text += c;
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  int row() const { return row_; }
  int column() const { return column_; }

 private:
  std::string& cell(int row, int column) {
    return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  }
  std::vector<std::vector<std::string>> cells_;
  int row_ = 1;
  int column_ = 1;
  int top_ = 1;
  int bottom_ = kRows;
  std::pair<int, int> saved_{1, 1};
};

// The renderer's bytes replayed through the operations show what the model
// holds, through clearing, placing, wide characters, full rows and scrolling.
TEST(VtReader, ARunDrawnThroughTheOperationsShowsTheModel) {
  // The order matters: the renderer inside the console writes to reader, and reader to window, so
  // both must outlive the console and are declared before it.
  ConsoleWindow window;
  VtReader reader(window);
  Console console(
      ConsoleEncoding::utf8,
      std::make_unique<TerminalRenderer>([&reader](std::string_view bytes) { reader.feed(bytes); },
                                         ConsoleEncoding::utf8, [] { return 0; }),
      nullptr);
  const auto check = [&](const std::string& step) {
    for (int row = 1; row <= Screen::kRows; ++row) {
      ASSERT_EQ(window.trimmedRow(row), console.screen().trimmedRowText(row))
          << step << ", row " << row;
    }
    for (int row = Screen::kRows + 1; row <= ConsoleWindow::kRows; ++row) {
      ASSERT_EQ(window.trimmedRow(row), "") << step << ", row " << row;
    }
    // Only the row is compared: after a full row this window's cursor stays in column 80, whatever
    // column the model counts.
    ASSERT_EQ(window.row(), console.screen().row()) << step;
  };
  console.clear();
  check("clear");
  console.locate(10, 15);
  console.write("Zelvant2 DATA.TXT程式執行中......每隔三秒鐘會發出聲音,直到結束。");
  console.endLine();
  check("title");
  // From row 11 on, 40 lines overrun the 25 rows and scroll; the number makes each line differ, so
  // a scroll too many or too few shows.
  for (int i = 0; i < 40; ++i) {
    console.writeLine("我是正常結束的,請放心!!! " + std::to_string(i));
    check("line " + std::to_string(i));
  }
  // The window never wraps by itself, so the step to the next row has to arrive as an operation.
  console.write(std::string(80, 'y'));
  console.endLine();
  check("a full row");
  console.locate(25, 79);
  console.write("中x");
  check("wide at 79");
}

}  // namespace
}  // namespace zelvant
