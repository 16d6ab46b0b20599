// The screen model of the console: 25 rows of 80 cells that every console
// write goes through, whatever shows it (a terminal, a transcript, a test).
#ifndef ZELVANT_PLATFORM_SCREEN_H_
#define ZELVANT_PLATFORM_SCREEN_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelvant {

// 1-based rows and columns. A double-byte (wide) character takes two cells and
// never splits: one that would start in column 80 moves to the next row.
// Writing past column 80 continues at column 1 of the next row; a line end, or
// a wrap, below row 25 scrolls the screen up one row.
class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  Screen();
  Screen(const Screen&) = default;
  // Takes the other's cells and cursor; every row counts as changed, so that
  // a renderer of this screen compares each row again.
  Screen& operator=(const Screen& other);

  void clear();  // all blank, cursor at row 1, column 1
  void locate(int row, int column);
  // Writes one character of `width` cells (1 or 2); `glyph` is its text in
  // the console's encoding, at most 4 bytes.
  void put(std::string_view glyph, int width);
  // Writes the leading printable ASCII characters of `text` (one cell each)
  // that fit in the cursor's row, after the wrap that a cursor past column 80
  // makes first; returns how many it wrote (at least 1 for a non-empty text).
  // The same as put() for each, faster.
  std::size_t putAscii(std::string_view text);
  void lineEnd();

  int row() const { return row_; }
  int column() const { return column_; }

  // The text of a row: its 80 cells, blanks included, in the console's
  // encoding. The view holds until the screen next changes.
  std::string_view rowView(int row) const;
  // rowView without trailing blanks.
  std::string_view trimmedRowView(int row) const;
  // The same texts as strings of their own.
  std::string rowText(int row) const { return std::string(rowView(row)); }
  std::string trimmedRowText(int row) const { return std::string(trimmedRowView(row)); }

  // Number of times the screen scrolled since it was created.
  long scrollCount() const { return scrolls_; }
  // A number that changes whenever the row's cells change (a renderer draws a
  // row again only when it changed); a row scrolled into place keeps its own.
  std::uint64_t rowVersion(int row) const { return line(row).version; }

 private:
  static constexpr std::size_t kCells = kColumns;
  static constexpr std::size_t kMaxRowBytes = kCells * 4;

  // A row's cells, column by column: the first byte of the cell's glyph, its
  // size in bytes (0: the second cell of a wide character) and its further
  // bytes. A blank cell is one ' '. While every cell holds a one-byte glyph
  // (`plain`), the first bytes are the row's text as they stand; otherwise
  // the text is put together once per change of the row, when asked for.
  struct Line {
    std::array<char, kCells> first;
    std::array<std::uint8_t, kCells> size;
    std::array<std::array<char, 3>, kCells> more;
    std::uint64_t version = 0;
    std::uint8_t extent = 0;  // the cells from this index on are blank
    bool plain = true;
    mutable std::array<char, kMaxRowBytes> text;  // the row's text while !plain
    mutable std::uint16_t textSize = 0;
    mutable std::uint64_t textVersion = ~std::uint64_t{0};
  };
  Line& line(int row) { return lines_[static_cast<std::size_t>((top_ + row - 1) % kRows)]; }
  const Line& line(int row) const {
    return lines_[static_cast<std::size_t>((top_ + row - 1) % kRows)];
  }
  static void blankCell(Line& line, std::size_t index);
  void blank(Line& line);
  void newLine();

  std::array<Line, kRows> lines_;  // a ring: row 1 is lines_[top_]
  int top_ = 0;
  int row_ = 1;
  int column_ = 1;  // may be kColumns + 1: the next character wraps first
  long scrolls_ = 0;
  std::uint64_t versions_ = 0;
};

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_SCREEN_H_
