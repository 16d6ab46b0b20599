#include <algorithm>

#include "platform/console.h"

namespace zelvant {

Screen::Screen() : cells_(kRows, std::vector<Cell>(kColumns)) {}

void Screen::clear() {
  for (auto& line : cells_) std::fill(line.begin(), line.end(), Cell{});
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
  auto& line = cells_[static_cast<std::size_t>(row_ - 1)];
  const auto at = [&](int index) -> Cell& { return line[static_cast<std::size_t>(index)]; };
  // A wide character that the new one overlaps in part goes away whole.
  for (int i = column_ - 1; i < column_ - 1 + width; ++i) {
    if (at(i).continuation) {
      at(i - 1) = Cell{};
    } else if (i + 1 < kColumns && at(i + 1).continuation) {
      at(i + 1) = Cell{};
    }
    at(i) = Cell{};
  }
  at(column_ - 1) = Cell{std::string(glyph), false};
  if (width == 2) at(column_) = Cell{std::string(), true};
  column_ += width;
}

void Screen::lineEnd() { newLine(); }

void Screen::newLine() {
  column_ = 1;
  if (row_ < kRows) {
    ++row_;
    return;
  }
  cells_.erase(cells_.begin());
  cells_.emplace_back(kColumns);
  ++scrolls_;
}

std::string Screen::rowText(int row) const {
  std::string text;
  for (const Cell& cell : cells_[static_cast<std::size_t>(std::clamp(row, 1, kRows) - 1)]) {
    text += cell.glyph;
  }
  return text;
}

std::string Screen::trimmedRowText(int row) const {
  std::string text = rowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace zelvant
