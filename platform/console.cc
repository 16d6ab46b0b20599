/*
 * Keeps a model of the screen and tells the output object about each change to it. Calls such as
 * moving and rowEnding come before the model changes, so the output still sees the old state;
 * wrote, cleared and show come after. Texts arrive as UTF-8 and are converted by write, while
 * names and typed replies are already in the console's encoding and go through putName, which
 * replaces what it cannot show. Without an input object, reading yields no value.
 */
#include "platform/console.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/big5.h"

namespace zelvant {
namespace {

bool isUtf8Continuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// The lower range is printable ASCII, so 0x41 after a lead byte is not the letter A; putName has
// to take both bytes together.
bool isBig5TrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE);
}

// The length of the valid, printable UTF-8 character at text[pos], or 0.
std::size_t validUtf8Length(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  const std::size_t length = static_cast<std::size_t>(characterLength(lead, ConsoleEncoding::utf8));
  // Turns away single-byte leads and a character cut off by the end of the text, which also keeps
  // the reads below in range.
  if (length < 2 || pos + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!isUtf8Continuation(byte(pos + i))) return 0;
  }
  const unsigned char second = byte(pos + 1);
  // The second byte settles these cases: 0xC2 0x85 has a proper continuation byte but is a control
  // character, while 0xC2 0xA0 is accepted.
  if (lead == 0xC2 && second < 0xA0) return 0;  // C1 control characters
  if (lead == 0xE0 && second < 0xA0) return 0;  // overlong
  if (lead == 0xED && second > 0x9F) return 0;  // surrogates
  if (lead == 0xF0 && second < 0x90) return 0;  // overlong
  if (lead == 0xF4 && second > 0x8F) return 0;  // beyond U+10FFFF
  return length;
}

// Where the run of printable ASCII characters (space to tilde) that starts
// at `pos` ends; eight bytes at a time while all eight are such characters.
std::size_t printableAsciiEnd(std::string_view text, std::size_t pos) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  for (; pos + 8 <= text.size(); pos += 8) {
    std::uint64_t bytes = 0;
    // Copied because the text may start at any address; the byte order is irrelevant, as the test
    // only asks whether some byte is marked.
    std::memcpy(&bytes, text.data() + pos, 8);
    // A byte below 0x20, or above 0x7E (its high bit set or reaching it by
    // adding 1), marks the chunk.
    const std::uint64_t below = (bytes - kOnes * 0x20) & ~bytes;
    // A borrow or carry into a neighbouring byte can mark it wrongly, but only when the byte it
    // came from is marked itself, so the verdict on the chunk holds. The byte loop below then
    // finds the exact end.
    const std::uint64_t above = (bytes + kOnes) | bytes;
    if (((below | above) & kHighBits) != 0) break;
  }
  while (pos < text.size() && text[pos] >= 0x20 && text[pos] < 0x7F) ++pos;
  return pos;
}

}  // namespace

Console::Console(ConsoleEncoding encoding) : Console(encoding, nullptr, nullptr) {}

Console::Console(ConsoleEncoding encoding, std::unique_ptr<ConsoleOutput> output,
                 std::unique_ptr<ConsoleInput> input)
    : encoding_(encoding), output_(std::move(output)), input_(std::move(input)) {
  if (!output_) output_ = std::make_unique<ConsoleOutput>();
  // The handler captures this, so the console must keep its address while the input can still call
  // it.
  if (input_) input_->onResume([this] { output_->redraw(screen_); });
}

Console::~Console() { output_->finish(screen_); }

std::string Console::inConsoleEncoding(std::string_view text) const {
  return encoding_ == ConsoleEncoding::big5 ? toBig5(text) : std::string(text);
}

void Console::sync() { output_->show(screen_); }

void Console::clear() {
  output_->moving(screen_, 0);
  screen_.clear();
  output_->cleared();
  sync();
}

void Console::locate(int row, int column) {
  output_->moving(screen_, row);
  screen_.locate(row, column);
  sync();
}

void Console::put(std::string_view glyph, int width, bool tellOutput) {
  // A double-width character in the last column does not fit, though a single one does, so the
  // row's end is reported before the character moves to the next row.
  if (tellOutput && screen_.column() + width - 1 > Screen::kColumns) output_->rowEnding(screen_);
  screen_.put(glyph, width);
  if (tellOutput) output_->wrote();
}

void Console::write(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead == '\n') {
      output_->rowEnding(screen_);
      screen_.lineEnd();
      ++pos;
    } else if (lead < 0x20 || lead == 0x7F) {
      put("?", 1, true);
      ++pos;
    } else if (lead < 0x80) {
      const std::size_t end = printableAsciiEnd(text, pos + 1);
      // putAscii may take only part of the run, and the loop continues with the rest, reporting a
      // full row first.
      for (std::string_view run = text.substr(pos, end - pos); !run.empty();) {
        if (screen_.column() > Screen::kColumns) output_->rowEnding(screen_);
        run.remove_prefix(screen_.putAscii(run));
        output_->wrote();
      }
      pos = end;
    } else {
      // Cuts a character short at the end of the text, and takes at least one byte so that the
      // loop moves on.
      const std::size_t length = std::max<std::size_t>(
          1, std::min(text.size() - pos,
                      static_cast<std::size_t>(characterLength(lead, ConsoleEncoding::utf8))));
      const std::string_view character = text.substr(pos, length);
      put(inConsoleEncoding(character), 2, true);
      pos += length;
    }
  }
  sync();
}

void Console::putName(std::string_view bytes, bool tellOutput) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    std::size_t length = 0;
    if (lead >= 0x20 && lead < 0x7F) {
      length = 1;
    } else if (encoding_ == ConsoleEncoding::utf8) {
      length = validUtf8Length(bytes, pos);
    } else if (isBig5LeadByte(lead) && pos + 1 < bytes.size() &&
               isBig5TrailByte(static_cast<unsigned char>(bytes[pos + 1]))) {
      length = 2;
    }
    if (length == 0) {
      // Only one byte is given up, and the next is examined afresh: in UTF-8, 0xE4 followed by "A"
      // shows as "?A".
      put("?", 1, tellOutput);
      ++pos;
    } else {
      put(bytes.substr(pos, length), length == 1 ? 1 : 2, tellOutput);
      pos += length;
    }
  }
}

void Console::writeName(std::string_view bytes) {
  putName(bytes, true);
  sync();
}

void Console::endLine() {
  output_->rowEnding(screen_);
  screen_.lineEnd();
  sync();
}

void Console::writeScreenLine(std::string_view text) {
  output_->screenOnly(true);
  writeLine(text);
  output_->screenOnly(false);
}

// Leaves the screen model untouched. The text is converted, but the bytes are appended as they are
// and must already be in the console's encoding.
void Console::writeTranscriptLine(std::string_view text, std::string_view bytes) {
  output_->transcriptLine(screen_, inConsoleEncoding(text) + std::string(bytes));
}

void Console::writeEndingMessage(std::string_view text) {
  if (screen_.column() != 1) endLine();
  writeLine(text);
  output_->endingMessage(inConsoleEncoding(text));
}

void Console::flush() { output_->flush(screen_); }

std::optional<InputLine> Console::readLine(std::string_view prompt, std::size_t limit) {
  write(prompt);
  if (!input_) {
    endLine();
    return std::nullopt;
  }
  const Screen beforeReply = screen_;
  output_->awaitingInput(screen_);
  std::optional<InputLine> line = input_->readLine(
      [&](std::string_view typed) {
        // Each change redraws the whole reply from the saved screen, so characters the user erased
        // leave no trace.
        screen_ = beforeReply;
        putName(typed, false);
        output_->awaitingInput(screen_);  // each key typed is seen at once
      },
      limit);
  // The preview is undone and the final reply is put again, this time telling the output. A reply
  // that is too long is not echoed, but the line still ends.
  screen_ = beforeReply;
  if (line) output_->puttingReply(true);
  if (line && !line->tooLong) {
    std::string echo = line->text;
    std::replace(echo.begin(), echo.end(), '\t', ' ');  // a typed tab shows as a blank
    putName(echo, true);
  }
  endLine();
  if (line) output_->puttingReply(false);
  return line;
}

std::optional<std::string> Console::readKey() {
  if (!input_) return std::nullopt;
  output_->awaitingInput(screen_);
  return input_->readKey();
}

void Console::handOver(const std::function<void()>& run) {
  output_->handingOver(screen_);
  run();
  const int row = output_->handedBack();
  // Without a positive row from the output, the model's own cursor decides: row 5, column 12
  // continues on row 6, and row 5, column 1 stays on row 5.
  const int cursorRow = row > 0 ? row : screen_.row() + (screen_.column() > 1 ? 1 : 0);
  screen_.clear();
  screen_.locate(cursorRow, 1);
  sync();
}

}  // namespace zelvant
