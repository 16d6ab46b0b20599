#include "platform/screen.h"

#include <algorithm>

namespace zelvant {

Screen::Screen() { clear(); }

Screen& Screen::operator=(const Screen& other) {
  const std::uint64_t versions = std::max(versions_, other.versions_);
  lines_ = other.lines_;
  top_ = other.top_;
  row_ = other.row_;
  column_ = other.column_;
  scrolls_ = other.scrolls_;
  versions_ = versions;
  for (Line& each : lines_) each.version = ++versions_;
  return *this;
}

void Screen::blank(Line& line) {
  line.cells.fill(Cell{});
  line.version = ++versions_;
}

void Screen::clear() {
  for (Line& each : lines_) blank(each);
  top_ = 0;
  row_ = 1;
  column_ = 1;
}

void Screen::locate(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
}

void Screen::put(std::string_view glyph, int width) {
  width = width == 2 ? 2 : 1;
  if (column_ + width - 1 > kColumns) newLine();
  Line& current = line(row_);
  const auto at = [&](int index) -> Cell& {
    return current.cells[static_cast<std::size_t>(index)];
  };
  // A wide character that the new one overlaps in part goes away whole.
  for (int i = column_ - 1; i < column_ - 1 + width; ++i) {
    if (at(i).size == 0) {
      at(i - 1) = Cell{};
    } else if (i + 1 < kColumns && at(i + 1).size == 0) {
      at(i + 1) = Cell{};
    }
    at(i) = Cell{};
  }
  Cell& first = at(column_ - 1);
  const std::size_t size = std::min<std::size_t>(glyph.size(), first.glyph.size());
  std::copy_n(glyph.begin(), size, first.glyph.begin());
  first.size = static_cast<std::uint8_t>(size);
  if (width == 2) at(column_).size = 0;
  current.version = ++versions_;
  column_ += width;
}

std::size_t Screen::putAscii(std::string_view text) {
  if (text.empty()) return 0;
  if (column_ > kColumns) newLine();
  Line& current = line(row_);
  const auto first = static_cast<std::size_t>(column_ - 1);
  const std::size_t count = std::min(text.size(), kColumns - first);
  // A wide character that the run overlaps in part goes away whole.
  if (current.cells[first].size == 0) current.cells[first - 1] = Cell{};
  if (first + count < kColumns && current.cells[first + count].size == 0) {
    current.cells[first + count] = Cell{};
  }
  for (std::size_t i = 0; i < count; ++i) {
    Cell& cell = current.cells[first + i];
    cell.glyph[0] = text[i];
    cell.size = 1;
  }
  current.version = ++versions_;
  column_ += static_cast<int>(count);
  return count;
}

void Screen::lineEnd() { newLine(); }

void Screen::newLine() {
  column_ = 1;
  if (row_ < kRows) {
    ++row_;
    return;
  }
  top_ = (top_ + 1) % kRows;
  blank(line(kRows));
  ++scrolls_;
}

std::string Screen::rowText(int row) const {
  std::array<char, std::size_t{kColumns} * 4> bytes;
  std::size_t size = 0;
  for (const Cell& cell : line(std::clamp(row, 1, kRows)).cells) {
    if (cell.size == 1) {
      bytes[size++] = cell.glyph[0];
    } else {
      std::copy_n(cell.glyph.begin(), cell.size, bytes.begin() + static_cast<std::ptrdiff_t>(size));
      size += cell.size;
    }
  }
  return std::string(bytes.data(), size);
}

std::string Screen::trimmedRowText(int row) const {
  std::string text = rowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace zelvant
