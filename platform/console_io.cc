/*
 * Gives console events their form on each kind of stream. TranscriptOutput turns row ends into
 * plain lines and remembers in written_ how much of the current row is already out.
 * TerminalRenderer compares the model with shown_, its record of the terminal's rows, and sends
 * the difference as escape sequences; that record must be dropped once another program has written
 * there. StreamInput queues the bytes it looks ahead at, so that none is lost to the next read.
 */
#include "platform/console_io.h"

#include <algorithm>
#include <cctype>

namespace zelvant {
namespace {

std::string cursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::string lowerCased(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A UTF-8 character that a terminal may draw one column wide although the
// model gives it two cells (Greek letters, the multiplication sign, ...).
bool mayBeNarrow(std::string_view glyph) {
  const auto lead = static_cast<unsigned char>(glyph[0]);
  if (lead < 0xE0) return true;  // below U+0800
  // Leads from 0xE3 on begin at U+3000 and are taken as two columns wide.
  if (lead > 0xE2 || glyph.size() < 2) return false;
  // U+2000 .. U+2E7F: punctuation, symbols and box drawing of ambiguous width.
  return lead < 0xE2 || static_cast<unsigned char>(glyph[1]) < 0xB9;
}

}  // namespace

// The language builds a local static once, even when two threads make the first call together.
std::mutex& consoleWriteMutex() {
  static std::mutex mutex;
  return mutex;
}

int characterLength(unsigned char lead, ConsoleEncoding encoding) {
  if (encoding == ConsoleEncoding::big5) return lead >= 0x81 && lead <= 0xFE ? 2 : 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

ConsoleEncoding chooseConsoleEncoding(const char* setting, const char* codeset,
                                      std::string* warning) {
  if (setting != nullptr && *setting != '\0') {
    const std::string value = lowerCased(setting);
    if (value == "utf-8" || value == "utf8") return ConsoleEncoding::utf8;
    if (value == "big5") return ConsoleEncoding::big5;
    if (warning != nullptr) {
      *warning = "ZELVANT_CONSOLE_ENCODING: unknown value \"" + std::string(setting) +
                 "\" (utf-8 or big5); using the locale's character set";
    }
  }
  if (codeset != nullptr && lowerCased(codeset).starts_with("big5")) return ConsoleEncoding::big5;
  return ConsoleEncoding::utf8;
}

// ---- Transcript ----

void TranscriptOutput::rowEnding(const Screen& screen) {
  const std::string text = screen.trimmedRowText(screen.row());
  // With "Go:" already sent by awaitingInput and the row now "Go: 7", only " 7" and the line end
  // follow. A row that no longer begins with written_ cannot be completed on the stream, so it
  // goes out whole on a new line.
  if (written_.empty()) {
    out_(text + "\n");
  } else if (text.starts_with(written_)) {
    out_(text.substr(written_.size()) + "\n");
  } else {
    out_("\n" + text + "\n");
  }
  written_.clear();
  pending_ = false;
}

void TranscriptOutput::awaitingInput(const Screen& screen) {
  if (!pending_) return;
  const std::string text = screen.trimmedRowText(screen.row());
  if (!text.starts_with(written_)) return;
  out_(text.substr(written_.size()));
  // pending_ stays set, so the line end still follows from rowEnding or moving.
  written_ = text;
}

void TranscriptOutput::moving(const Screen& screen, int toRow) {
  // A move within the row keeps the line open. Row 0 matches no row, so a clear, a hand-over and
  // the finish all end a pending line.
  if (pending_ && toRow != screen.row()) rowEnding(screen);
  if (toRow != screen.row()) written_.clear();
}

void TranscriptOutput::endingMessage(std::string_view text) {
  if (err_) err_(std::string(text) + "\n");
}

// ---- Terminal ----

TerminalRenderer::TerminalRenderer(ByteSink out, ConsoleEncoding encoding,
                                   std::function<int()> cursorRow)
    : out_(std::move(out)),
      encoding_(encoding),
      cursorRow_(std::move(cursorRow)),
      shown_(Screen::kRows) {}

void TerminalRenderer::drawRow(std::string& out, int row, const std::string& text,
                               const std::string& shown) const {
  int column = 1;
  std::size_t pos = 0;
  // Shown "ab" and text "abc" give a move to column 3 and a single "c". An empty `shown` takes the
  // other branch, which erases the row first.
  if (!shown.empty() && text.starts_with(shown)) {
    while (pos < shown.size()) {
      const auto lead = static_cast<unsigned char>(shown[pos]);
      pos += static_cast<std::size_t>(characterLength(lead, encoding_));
      column += lead < 0x80 ? 1 : 2;
    }
    out += cursorTo(row, column);
  } else {
    out += cursorTo(row, 1);
    out += "\x1b[K";
  }
  while (pos < text.size()) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length =
        std::min(text.size() - pos, static_cast<std::size_t>(characterLength(lead, encoding_)));
    const std::string_view glyph = std::string_view(text).substr(pos, length);
    out += glyph;
    pos += length;
    column += lead < 0x80 ? 1 : 2;
    // A terminal drawing the character narrow would shift the rest of the row, so the cursor is
    // set to the model's column: after a Greek letter at column 5, to column 7.
    if (lead >= 0x80 && encoding_ == ConsoleEncoding::utf8 && mayBeNarrow(glyph) &&
        column <= Screen::kColumns) {
      out += "\x1b[" + std::to_string(column) + "G";
    }
  }
}

void TerminalRenderer::show(const Screen& screen) {
  std::string out;
  if (!started_) {
    out += "\x1b[1;" + std::to_string(Screen::kRows) + "r";  // the scroll region
    started_ = true;
    // Scrolls made before the first drawing are not replayed, and row 0 matches no cursor row, so
    // the cursor gets placed in any case.
    scrolls_ = screen.scrollCount();
    cursorRowShown_ = 0;
  }
  if (clearPending_) {
    out += "\x1b[H\x1b[J";
    std::fill(shown_.begin(), shown_.end(), std::string());
    clearPending_ = false;
  }
  const long scrolled = screen.scrollCount() - scrolls_;
  if (scrolled > 0 && scrolled < Screen::kRows) {
    // Line feeds on the region's last row push the top rows out. Dropping as many entries from
    // shown_ keeps it in step: after 3 scrolls the old row 4 is row 1 and need not be drawn again.
    out += cursorTo(Screen::kRows, 1) + std::string(static_cast<std::size_t>(scrolled), '\n');
    shown_.erase(shown_.begin(), shown_.begin() + scrolled);
    shown_.resize(Screen::kRows);
  } else if (scrolled != 0) {
    // Console shows control characters as "?", so this marker neither equals a row nor begins one,
    // and even blank rows are erased.
    std::fill(shown_.begin(), shown_.end(), std::string("\x01"));  // draw every row again
  }
  scrolls_ = screen.scrollCount();
  bool drew = scrolled != 0;
  for (int row = 1; row <= Screen::kRows; ++row) {
    std::string text = screen.trimmedRowText(row);
    std::string& shown = shown_[static_cast<std::size_t>(row - 1)];
    if (text == shown) continue;
    drawRow(out, row, text, shown);
    shown = std::move(text);
    drew = true;
  }
  // After a full row the model's column may be one past the last cell.
  const int column = std::min(screen.column(), Screen::kColumns);
  if (drew || screen.row() != cursorRowShown_ || column != cursorColumnShown_) {
    out += cursorTo(screen.row(), column);
    cursorRowShown_ = screen.row();
    cursorColumnShown_ = column;
  }
  if (!out.empty()) out_(out);
}

void TerminalRenderer::finish(const Screen& screen) {
  if (!started_) return;
  int last = 0;
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (!shown_[static_cast<std::size_t>(row - 1)].empty()) last = row;
  }
  // With text down to row 7 and the cursor at row 9, column 1, this is row 9; at column 5 it is
  // row 10. Past the last row, a line feed makes the room.
  const int below = std::max(last + 1, screen.column() > 1 ? screen.row() + 1 : screen.row());
  std::string out = "\x1b[r";  // the whole terminal scrolls again
  out += below <= Screen::kRows ? cursorTo(below, 1) : cursorTo(Screen::kRows, 1) + "\n";
  out_(out);
  started_ = false;
}

void TerminalRenderer::handingOver(const Screen& screen) {
  // Must come first: finish() measures what was drawn by shown_.
  show(screen);
  finish(screen);
}

int TerminalRenderer::handedBack() {
  // Treating all rows as blank keeps the next show() from erasing the other program's text, as a
  // pending clear would.
  std::fill(shown_.begin(), shown_.end(), std::string());
  clearPending_ = false;
  const int row = cursorRow_ ? cursorRow_() : 0;
  // A taller terminal may report row 33, which is held to the region's last row.
  return row > 0 ? std::min(row, Screen::kRows) : Screen::kRows;
}

// ---- Stream input ----

int StreamInput::next() {
  if (!ahead_.empty()) {
    const int byte = ahead_.front();
    ahead_.pop_front();
    return byte;
  }
  return nextByte_();
}

int StreamInput::peek(std::size_t ahead) {
  while (ahead_.size() <= ahead) {
    // The end stays queued as -1, so peeking further does not ask the source again.
    if (!ahead_.empty() && ahead_.back() < 0) return -1;
    ahead_.push_back(nextByte_());
  }
  return ahead_[ahead];
}

std::optional<std::string> StreamInput::readLine(const std::function<void(std::string_view)>&) {
  int byte = next();
  // Only an end before any byte gives nullopt; an empty line gives an empty string, and a last
  // line without LF is still returned.
  if (byte < 0) return std::nullopt;
  std::string line;
  while (byte >= 0 && byte != '\n') {
    line += static_cast<char>(byte);
    byte = next();
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::optional<std::string> StreamInput::readKey() {
  const int lead = next();
  if (lead < 0) return std::nullopt;
  if (lead == '\n') return "\n";
  if (lead == '\r') {
    if (peek() != '\n') return "\r";
    next();
    return "\n";
  }
  std::string key(1, static_cast<char>(lead));
  const int length = characterLength(static_cast<unsigned char>(lead), encoding_);
  for (int i = 1; i < length; ++i) {
    // Peeked, not taken: in UTF-8, E4 followed by "A" gives E4 as one key and leaves "A" for the
    // next.
    const int byte = peek();
    const bool fits = encoding_ == ConsoleEncoding::big5 ? byte >= 0x40 && byte != 0x7F
                                                         : byte >= 0x80 && byte <= 0xBF;
    if (byte < 0 || !fits) break;
    key += static_cast<char>(next());
  }
  // Line-end keys have returned above, so "y" CR LF is one key but two LFs are two. A CR without
  // LF stays queued as a key of its own.
  if (peek() == '\n') {
    next();
  } else if (peek() == '\r' && peek(1) == '\n') {
    next();
    next();
  }
  return key;
}

}  // namespace zelvant
