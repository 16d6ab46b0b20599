/*
 * Keeps a terminal in step with the screen model by sending only the differences. shown_ and
 * shownVersion_ remember what each row of the terminal holds; draw() compares them with the model,
 * gathers the escape sequences in frame_ and sends them in one call. show() may leave a frame out,
 * while the other drawing calls go straight to draw(). finish() gives the scroll region back, and
 * started_ makes the next draw() set it again.
 */
#include "platform/terminal_renderer.h"

#include <algorithm>
#include <charconv>

namespace zelvant {
namespace {

void appendNumber(std::string& out, int value) {
  char digits[12];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, static_cast<std::size_t>(result.ptr - digits));
}

// Where the run of ASCII bytes (one column each) that starts at `pos` ends.
std::size_t asciiEnd(std::string_view text, std::size_t pos) {
  while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) ++pos;
  return pos;
}

void appendCursorTo(std::string& out, int row, int column) {
  out += "\x1b[";
  appendNumber(out, row);
  out += ';';
  appendNumber(out, column);
  out += 'H';
}

// A UTF-8 character that a terminal may draw one column wide although the
// model gives it two cells (Greek letters, the multiplication sign, ...).
bool mayBeNarrow(std::string_view glyph) {
  // The glyph must not be empty. The lead byte often settles it: 0xCE (Greek) may be narrow, 0xE4
  // (a Chinese character) is taken as wide.
  const auto lead = static_cast<unsigned char>(glyph[0]);
  if (lead < 0xE0) return true;  // below U+0800
  if (lead > 0xE2 || glyph.size() < 2) return false;
  // U+2000 .. U+2E7F: punctuation, symbols and box drawing of ambiguous width.
  return lead < 0xE2 || static_cast<unsigned char>(glyph[1]) < 0xB9;
}

}  // namespace

TerminalRenderer::TerminalRenderer(ByteSink out, ConsoleEncoding encoding,
                                   std::function<int()> cursorRow, Frames frames)
    : out_(std::move(out)),
      encoding_(encoding),
      cursorRow_(std::move(cursorRow)),
      frames_(std::move(frames)) {
  if (!frames_.now) frames_.now = [] { return Clock::now(); };
  forgetShown("");
}

void TerminalRenderer::forgetShown(const char* text) {
  shown_.fill(text);
  shownVersion_.fill(kUnknownVersion);
}

void TerminalRenderer::drawRow(std::string& out, int row, std::string_view text,
                               std::string_view shown) const {
  int column = 1;
  std::size_t pos = 0;
  // The row only grew, so the cursor goes just after the old text. Its column is counted as the
  // model counts, two for each character that is not ASCII: "ab" and one such character put it at
  // 1 + 2 + 2 = 5. An empty `shown` takes the other branch, which erases the row first.
  if (!shown.empty() && text.starts_with(shown)) {
    while (pos < shown.size()) {
      const std::size_t end = asciiEnd(shown, pos);
      column += static_cast<int>(end - pos);
      pos = end;
      if (pos < shown.size()) {
        pos += static_cast<std::size_t>(
            characterLength(static_cast<unsigned char>(shown[pos]), encoding_));
        column += 2;
      }
    }
    appendCursorTo(out, row, column);
  } else {
    appendCursorTo(out, row, 1);
    out += "\x1b[K";
  }
  while (pos < text.size()) {
    const std::size_t end = asciiEnd(text, pos);
    out += text.substr(pos, end - pos);
    column += static_cast<int>(end - pos);
    pos = end;
    if (pos == text.size()) break;
    const auto lead = static_cast<unsigned char>(text[pos]);
    // The length is cut to what is left, in case the row ends inside a character.
    const std::size_t length =
        std::min(text.size() - pos, static_cast<std::size_t>(characterLength(lead, encoding_)));
    const std::string_view glyph = text.substr(pos, length);
    out += glyph;
    pos += length;
    column += 2;
    // Sets the column outright, so that the text after a glyph drawn narrow still lines up: a
    // Greek letter at column 3 is followed by a move to column 5. Past the last column there is
    // nothing to line up.
    if (encoding_ == ConsoleEncoding::utf8 && mayBeNarrow(glyph) && column <= Screen::kColumns) {
      out += "\x1b[";
      appendNumber(out, column);
      out += 'G';
    }
  }
}

void TerminalRenderer::show(const Screen& screen) {
  // Nothing is lost by returning: lastFrame_ and the remembered rows stay as they are, so the next
  // draw() finds all the changes.
  if (frames_.interval.count() > 0 && started_ && frames_.now() - lastFrame_ < frames_.interval) {
    return;  // drawn with the next frame
  }
  draw(screen);
}

void TerminalRenderer::draw(const Screen& screen) {
  std::string& out = frame_;
  out.clear();
  if (!started_) {
    out += "\x1b[1;";
    appendNumber(out, Screen::kRows);
    out += 'r';  // the scroll region
    started_ = true;
    scrolls_ = screen.scrollCount();
    // Setting the scroll region moves the terminal's cursor, and no row is 0, so the cursor is
    // placed again below.
    cursorRowShown_ = 0;
  }
  long scrolled = screen.scrollCount() - scrolls_;
  if (clearPending_) {
    out += "\x1b[H\x1b[J";
    forgetShown("");
    clearPending_ = false;
    // A cleared terminal has nothing to scroll; the rows are drawn against blank ones instead.
    scrolled = 0;
  }
  scrolls_ = screen.scrollCount();
  if (scrolled > 0 && scrolled < Screen::kRows) {
    // A line feed on the region's last row moves the region up by one. The remembered rows move
    // along: after two scrolls the first entry holds what was row 3, and the last two are blank
    // with unknown versions.
    appendCursorTo(out, Screen::kRows, 1);
    out.append(static_cast<std::size_t>(scrolled), '\n');
    const auto by = static_cast<std::ptrdiff_t>(scrolled);
    std::move(shown_.begin() + by, shown_.end(), shown_.begin());
    std::fill(shown_.end() - by, shown_.end(), std::string());
    std::move(shownVersion_.begin() + by, shownVersion_.end(), shownVersion_.begin());
    std::fill(shownVersion_.end() - by, shownVersion_.end(), kUnknownVersion);
  } else if (scrolled != 0) {
    // The marker stands for unknown contents. It differs even from an empty row, so that old text
    // there is erased too.
    forgetShown("\x01");  // draw every row again
  }
  bool drew = scrolled != 0;
  for (int row = 1; row <= Screen::kRows; ++row) {
    const auto index = static_cast<std::size_t>(row - 1);
    const std::uint64_t version = screen.rowVersion(row);
    // An equal version spares the text comparison; a new version with the same text is noted but
    // not drawn.
    if (shownVersion_[index] == version) continue;
    shownVersion_[index] = version;
    const std::string_view text = screen.trimmedRowView(row);
    std::string& shown = shown_[index];
    if (text == shown) continue;
    drawRow(out, row, text, shown);
    shown = text;
    drew = true;
  }
  const int column = std::min(screen.column(), Screen::kColumns);
  if (drew || screen.row() != cursorRowShown_ || column != cursorColumnShown_) {
    appendCursorTo(out, screen.row(), column);
    cursorRowShown_ = screen.row();
    cursorColumnShown_ = column;
  }
  lastFrame_ = frames_.now();
  if (!out.empty()) out_(out);
}

void TerminalRenderer::redraw(const Screen& screen) {
  // This also makes draw() take over the model's present scroll count, so earlier scrolls are not
  // repeated.
  started_ = false;  // the scroll region again
  clearPending_ = true;
  draw(screen);
}

void TerminalRenderer::finish(const Screen& screen) {
  if (!started_) return;
  draw(screen);
  int last = 0;
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (!shown_[static_cast<std::size_t>(row - 1)].empty()) last = row;
  }
  // The row below the last text, or lower if the cursor is: with text down to row 3 and the cursor
  // in row 5, this is 5 at column 1 and 6 at any later column.
  const int below = std::max(last + 1, screen.column() > 1 ? screen.row() + 1 : screen.row());
  std::string out = "\x1b[r";  // the whole terminal scrolls again
  if (below <= Screen::kRows) {
    appendCursorTo(out, below, 1);
  } else {
    // No row is left in the region, so a line feed from its last row makes room.
    appendCursorTo(out, Screen::kRows, 1);
    out += '\n';
  }
  out_(out);
  started_ = false;
}

void TerminalRenderer::handingOver(const Screen& screen) {
  // finish() does nothing before the first frame, so drawing here makes sure that the model is
  // shown and the region is released.
  draw(screen);
  finish(screen);
}

int TerminalRenderer::handedBack() {
  // Rows the other program left count as blank and a pending clear is dropped, so its output is
  // not wiped at once. An unknown cursor row is reported as the last row.
  forgetShown("");
  clearPending_ = false;
  const int row = cursorRow_ ? cursorRow_() : 0;
  return row > 0 ? std::min(row, Screen::kRows) : Screen::kRows;
}

}  // namespace zelvant
