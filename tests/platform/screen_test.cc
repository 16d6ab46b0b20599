#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace zelvant {
namespace {

void putText(Screen& screen, const std::string& text) {
  for (char c : text) screen.put(std::string(1, c), 1);
}

TEST(Screen, LocateWritesAtRowAndColumnAndClearBlanksAll) {
  Screen screen;
  screen.locate(10, 15);
  putText(screen, "abc");
  EXPECT_EQ(screen.trimmedRowText(10), std::string(14, ' ') + "abc");
  EXPECT_EQ(screen.rowText(10).size(), 80u);
  EXPECT_EQ(screen.row(), 10);
  EXPECT_EQ(screen.column(), 18);

  screen.clear();
  EXPECT_EQ(screen.trimmedRowText(10), "");
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
}

TEST(Screen, WrapIsDeferredUntilTheNextCharacter) {
  Screen screen;
  putText(screen, std::string(80, 'a'));
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 81);  // pending: the next character wraps first
  screen.lineEnd();                // a line end in that state advances one row only
  EXPECT_EQ(screen.row(), 2);
  EXPECT_EQ(screen.column(), 1);

  putText(screen, std::string(80, 'b') + "c");
  EXPECT_EQ(screen.trimmedRowText(2), std::string(80, 'b'));
  EXPECT_EQ(screen.trimmedRowText(3), "c");
  EXPECT_EQ(screen.row(), 3);
  EXPECT_EQ(screen.column(), 2);
}

TEST(Screen, WideCharacterNeverSplitsAtColumn80) {
  Screen screen;
  screen.locate(1, 79);
  screen.put("\xe4\xb8\xad", 2);  // fits: columns 79 and 80
  EXPECT_EQ(screen.column(), 81);
  screen.locate(2, 80);
  screen.put("\xe4\xb8\xad", 2);  // would start in column 80: moves to row 3
  EXPECT_EQ(screen.trimmedRowText(2), "");
  EXPECT_EQ(screen.trimmedRowText(3), "\xe4\xb8\xad");
  EXPECT_EQ(screen.rowText(3).size(), 3u + 78u);
  EXPECT_EQ(screen.row(), 3);
  EXPECT_EQ(screen.column(), 3);
}

TEST(Screen, OverwritingHalfOfAWideCharacterBlanksTheOtherHalf) {
  Screen screen;
  screen.put("\xe4\xb8\xad", 2);
  screen.put("\xe4\xb8\xad", 2);
  screen.locate(1, 2);
  screen.put("x", 1);
  EXPECT_EQ(screen.trimmedRowText(1), " x\xe4\xb8\xad");  // the second one stays
}

TEST(Screen, LineEndOrWrapAtRow25ScrollsUp) {
  Screen screen;
  putText(screen, "top");
  screen.locate(25, 1);
  putText(screen, "bottom");
  screen.lineEnd();
  EXPECT_EQ(screen.scrollCount(), 1);
  EXPECT_EQ(screen.row(), 25);
  EXPECT_EQ(screen.column(), 1);
  EXPECT_EQ(screen.trimmedRowText(24), "bottom");
  EXPECT_EQ(screen.trimmedRowText(25), "");

  putText(screen, std::string(81, 'w'));  // the wrap scrolls too
  EXPECT_EQ(screen.scrollCount(), 2);
  EXPECT_EQ(screen.trimmedRowText(23), "bottom");
  EXPECT_EQ(screen.trimmedRowText(24), std::string(80, 'w'));
  EXPECT_EQ(screen.trimmedRowText(25), "w");
  EXPECT_EQ(screen.trimmedRowText(1), "");  // "top" scrolled away
}

// Runs of ASCII written at once must leave the screen as one character at a
// time does: over wide characters, across the wrap and the scroll, and with
// the row versions a renderer relies on changing whenever a row changes.
TEST(Screen, AsciiRunsMatchOneCharacterAtATime) {
  std::mt19937 random(7);
  Screen bulk;
  Screen single;
  for (int step = 0; step < 3000; ++step) {
    const int what = static_cast<int>(random() % 10);
    if (what == 0) {
      const int row = 1 + static_cast<int>(random() % 25);
      const int column = 1 + static_cast<int>(random() % 80);
      bulk.locate(row, column);
      single.locate(row, column);
    } else if (what == 1) {
      bulk.put("\xe4\xb8\xad", 2);
      single.put("\xe4\xb8\xad", 2);
    } else if (what == 2) {
      bulk.lineEnd();
      single.lineEnd();
    } else {
      const std::string run(1 + random() % 100, static_cast<char>('a' + random() % 26));
      std::vector<std::uint64_t> before;
      for (int row = 1; row <= Screen::kRows; ++row) before.push_back(bulk.rowVersion(row));
      const std::string rowBefore = bulk.rowText(bulk.row());
      for (std::string_view rest = run; !rest.empty();) rest.remove_prefix(bulk.putAscii(rest));
      for (const char c : run) single.put(std::string_view(&c, 1), 1);
      EXPECT_TRUE(bulk.rowText(bulk.row()) == rowBefore ||
                  bulk.rowVersion(bulk.row()) != before[static_cast<std::size_t>(bulk.row() - 1)])
          << "step " << step;
    }
    ASSERT_EQ(bulk.row(), single.row()) << "step " << step;
    ASSERT_EQ(bulk.column(), single.column()) << "step " << step;
    ASSERT_EQ(bulk.scrollCount(), single.scrollCount()) << "step " << step;
    for (int row = 1; row <= Screen::kRows; ++row) {
      ASSERT_EQ(bulk.rowText(row), single.rowText(row)) << "step " << step << ", row " << row;
    }
  }
}

// The rules of the model written plainly, one string per cell: what the
// screen's rows must read as after any mix of writes.
class ReferenceScreen {
 public:
  ReferenceScreen() { clear(); }
  void clear() {
    cells_.assign(Screen::kRows, std::vector<std::string>(Screen::kColumns, " "));
    row_ = 1;
    column_ = 1;
  }
  void locate(int row, int column) {
    row_ = row;
    column_ = column;
  }
  void put(const std::string& glyph, int width) {
    if (column_ + width - 1 > Screen::kColumns) lineEnd();
    std::vector<std::string>& cells = cells_[static_cast<std::size_t>(row_ - 1)];
    for (int i = column_ - 1; i < column_ - 1 + width; ++i) {
      // A wide character overlapped in part goes away whole.
      if (cells[static_cast<std::size_t>(i)].empty()) cells[static_cast<std::size_t>(i - 1)] = " ";
      if (i + 1 < Screen::kColumns && cells[static_cast<std::size_t>(i + 1)].empty()) {
        cells[static_cast<std::size_t>(i + 1)] = " ";
      }
    }
    cells[static_cast<std::size_t>(column_ - 1)] = glyph;
    if (width == 2) cells[static_cast<std::size_t>(column_)] = "";
    column_ += width;
  }
  void lineEnd() {
    column_ = 1;
    if (row_ < Screen::kRows) {
      ++row_;
      return;
    }
    cells_.erase(cells_.begin());
    cells_.emplace_back(Screen::kColumns, " ");
  }
  std::string rowText(int row) const {
    std::string text;
    for (const std::string& cell : cells_[static_cast<std::size_t>(row - 1)]) text += cell;
    return text;
  }
  int row() const { return row_; }
  int column() const { return column_; }

 private:
  std::vector<std::vector<std::string>> cells_;  // "" is the second cell of a wide character
  int row_ = 1;
  int column_ = 1;
};

// Any mix of writes leaves every row as the plain rules give it, read as the
// row's text or trimmed, through copies and assignments too: runs of ASCII
// written at once, one character at a time, UTF-8 and Big5 wide characters
// over them, wraps and scrolls; and a row's version changes whenever the row
// changes, which a renderer relies on.
TEST(Screen, RowsReadAsThePlainRulesGiveThem) {
  const std::vector<std::pair<std::string, int>> glyphs = {
      {"\xe4\xb8\xad", 2}, {"\xb3\x5c", 2}, {"\xcf\x83", 2}, {"?", 1}, {"\xf0\x9f\x98\x80", 2}};
  std::mt19937 random(7);
  Screen screen;
  ReferenceScreen reference;
  for (int step = 0; step < 6000; ++step) {
    std::vector<std::uint64_t> versions;
    std::vector<std::string> before;
    for (int row = 1; row <= Screen::kRows; ++row) {
      versions.push_back(screen.rowVersion(row));
      before.push_back(screen.rowText(row));
    }
    const long scrolls = screen.scrollCount();
    const int what = static_cast<int>(random() % 16);
    if (what == 0) {
      const int row = 1 + static_cast<int>(random() % 25);
      const int column = 1 + static_cast<int>(random() % 80);
      screen.locate(row, column);
      reference.locate(row, column);
    } else if (what <= 3) {
      const auto& [glyph, width] = glyphs[random() % glyphs.size()];
      screen.put(glyph, width);
      reference.put(glyph, width);
    } else if (what == 4) {
      screen.lineEnd();
      reference.lineEnd();
    } else if (what == 5 && random() % 20 == 0) {
      screen.clear();
      reference.clear();
    } else if (what == 6) {
      const Screen copy(screen);  // a copy reads as the original, and back again
      Screen assigned;
      assigned = copy;
      screen = assigned;
    } else {
      std::string run(1 + random() % 100, ' ');
      for (char& c : run) c = random() % 4 == 0 ? ' ' : static_cast<char>('a' + random() % 26);
      if (what % 2 == 0) {
        for (std::string_view rest = run; !rest.empty();) rest.remove_prefix(screen.putAscii(rest));
      } else {
        for (const char c : run) screen.put(std::string_view(&c, 1), 1);
      }
      for (const char c : run) reference.put(std::string(1, c), 1);
    }
    ASSERT_EQ(screen.row(), reference.row()) << "step " << step;
    ASSERT_EQ(screen.column(), reference.column()) << "step " << step;
    for (int row = 1; row <= Screen::kRows; ++row) {
      std::string expected = reference.rowText(row);
      ASSERT_EQ(screen.rowView(row), expected) << "step " << step << ", row " << row;
      expected.erase(expected.find_last_not_of(' ') + 1);
      ASSERT_EQ(screen.trimmedRowView(row), expected) << "step " << step << ", row " << row;
      if (screen.scrollCount() == scrolls) {
        const auto index = static_cast<std::size_t>(row - 1);
        ASSERT_TRUE(screen.rowText(row) == before[index] ||
                    screen.rowVersion(row) != versions[index])
            << "step " << step << ", row " << row;
      }
    }
  }
}

}  // namespace
}  // namespace zelvant
