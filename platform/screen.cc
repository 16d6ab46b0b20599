/*
 * Keeps the console's cells in a ring of lines, written at the cursor by put and putAscii and read
 * back as row texts. Scrolling moves the ring's start instead of copying rows. Each change to a
 * line takes a fresh number from versions_, which also tells rowView when its cached text is
 * stale.
 */
#include "platform/screen.h"

#include <algorithm>
#include <cstring>

namespace zelvant {

Screen::Screen() { clear(); }

Screen& Screen::operator=(const Screen& other) {
  // Starting from the larger counter keeps new numbers above those of both screens: with 40 and
  // 90, the lines get 91 to 115.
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

void Screen::blankCell(Line& line, std::size_t index) {
  line.first[index] = ' ';
  line.size[index] = 1;
}

void Screen::blank(Line& line) {
  line.first.fill(' ');
  line.size.fill(1);
  line.extent = 0;
  line.plain = true;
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
  // Wraps a wide character at column 80 and a narrow one at 81. The line is fetched afterwards
  // because row_ may change.
  if (column_ + width - 1 > kColumns) newLine();
  Line& current = line(row_);
  const auto start = static_cast<std::size_t>(column_ - 1);
  const auto end = start + static_cast<std::size_t>(width);
  // A wide character that the new one overlaps in part goes away whole.
  for (std::size_t i = start; i < end; ++i) {
    // Size 0 marks a second half, whose first half is at i - 1. With a wide character in cells 4
    // and 5, writing on 5 blanks 4, and writing on 4 blanks 5.
    if (current.size[i] == 0) {
      blankCell(current, i - 1);
    } else if (i + 1 < kCells && current.size[i + 1] == 0) {
      blankCell(current, i + 1);
    }
    blankCell(current, i);
  }
  const std::size_t size = std::min<std::size_t>(glyph.size(), 4);
  if (size > 0) current.first[start] = glyph[0];
  std::copy_n(glyph.begin() + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0,
              current.more[start].begin());
  current.size[start] = static_cast<std::uint8_t>(size);
  if (width == 2) current.size[start + 1] = 0;
  // Stays false until the whole line is blanked, even if ASCII later replaces the wide characters.
  if (size != 1 || width == 2) current.plain = false;
  current.extent = static_cast<std::uint8_t>(std::max<std::size_t>(current.extent, end));
  current.version = ++versions_;
  column_ += width;
}

std::size_t Screen::putAscii(std::string_view text) {
  if (text.empty()) return 0;
  if (column_ > kColumns) newLine();
  Line& current = line(row_);
  const auto start = static_cast<std::size_t>(column_ - 1);
  // From column 71, 100 characters give a count of 10 and leave the cursor at 81; the caller
  // passes the rest again.
  const std::size_t count = std::min(text.size(), kCells - start);
  // A plain line already has size 1 in every cell. Otherwise only the run's two ends can split a
  // wide character.
  if (!current.plain) {
    // A wide character that the run overlaps in part goes away whole.
    if (current.size[start] == 0) blankCell(current, start - 1);
    if (start + count < kCells && current.size[start + count] == 0) {
      blankCell(current, start + count);
    }
    std::memset(current.size.data() + start, 1, count);
  }
  std::memcpy(current.first.data() + start, text.data(), count);
  current.extent = static_cast<std::uint8_t>(std::max<std::size_t>(current.extent, start + count));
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
  // The old top line becomes row 25, so it must be blanked; the other lines keep their contents
  // and versions.
  top_ = (top_ + 1) % kRows;
  blank(line(kRows));
  ++scrolls_;
}

std::string_view Screen::rowView(int row) const {
  const Line& shown = line(std::clamp(row, 1, kRows));
  if (shown.plain) return {shown.first.data(), kCells};
  if (shown.textVersion != shown.version) {
    std::size_t size = 0;
    for (std::size_t i = 0; i < kCells; ++i) {
      const std::size_t bytes = shown.size[i];
      // Second halves add no text, and bytes - 1 would wrap around for them.
      if (bytes == 0) continue;
      shown.text[size++] = shown.first[i];
      std::copy_n(shown.more[i].begin(), bytes - 1,
                  shown.text.begin() + static_cast<std::ptrdiff_t>(size));
      size += bytes - 1;
    }
    shown.textSize = static_cast<std::uint16_t>(size);
    shown.textVersion = shown.version;
  }
  return {shown.text.data(), shown.textSize};
}

std::string_view Screen::trimmedRowView(int row) const {
  const Line& shown = line(std::clamp(row, 1, kRows));
  // Cells from extent on are blank, so a plain row's search for trailing blanks can start there.
  std::string_view text =
      shown.plain ? std::string_view(shown.first.data(), shown.extent) : rowView(row);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace zelvant
