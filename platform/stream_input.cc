/*
 * Cuts a byte stream into lines and keys. Bytes looked at too early wait in ahead_, which next()
 * empties before it asks the source again. Both reads begin with skipLeftovers(), which settles
 * what the read before noted in skip_.
 */
#include "platform/stream_input.h"

namespace zelvant {
namespace {

bool isBlank(int byte) { return byte == ' ' || byte == '\t'; }

}  // namespace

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
    // A queued -1 stays the last entry, so looking past the end does not ask the source again.
    if (!ahead_.empty() && ahead_.back() < 0) return -1;
    ahead_.push_back(nextByte_());
  }
  return ahead_[ahead];
}

void StreamInput::skipLeftovers() {
  const Skip skip = skip_;
  skip_ = Skip::nothing;
  if (skip == Skip::lineFeed) {
    if (peek() == '\n') next();
    return;
  }
  if (skip != Skip::keyLineEnd) return;
  std::size_t blanks = 0;
  while (isBlank(peek(blanks))) ++blanks;
  const int end = peek(blanks);
  // After a key, two blanks and a line feed are dropped together, but two blanks and "b" all stay
  // queued for the next read.
  if (end != '\n' && end != '\r') return;  // the blanks begin the next reply
  for (std::size_t i = 0; i <= blanks; ++i) next();
  if (end == '\r' && peek() == '\n') next();
}

std::optional<InputLine> StreamInput::readLine(const std::function<void(std::string_view)>&,
                                               std::size_t limit) {
  skipLeftovers();
  int byte = next();
  // Only an end with no byte before it gives nothing; text that the end cuts off without a line
  // end still counts as a line.
  if (byte < 0) return std::nullopt;
  InputLine line;
  while (byte >= 0 && byte != '\n' && byte != '\r') {
    if (line.text.size() < limit) {
      line.text += static_cast<char>(byte);
    } else {
      line.tooLong = true;  // read on to the line end, keeping nothing
    }
    byte = next();
  }
  if (byte == '\r') skip_ = Skip::lineFeed;
  if (line.tooLong) line.text.clear();
  return line;
}

std::optional<std::string> StreamInput::readKey() {
  skipLeftovers();
  const int lead = next();
  if (lead < 0) return std::nullopt;
  if (lead == '\n') return "\n";
  if (lead == '\r') {
    skip_ = Skip::lineFeed;
    return "\n";
  }
  std::string key(1, static_cast<char>(lead));
  const int length = characterLength(static_cast<unsigned char>(lead), encoding_);
  for (int i = 1; i < length; ++i) {
    const int byte = peek();
    // A byte that cannot continue the character stays queued and begins the next read, so a
    // character cut short does not swallow the line end after it.
    const bool fits = encoding_ == ConsoleEncoding::big5 ? byte >= 0x40 && byte != 0x7F
                                                         : byte >= 0x80 && byte <= 0xBF;
    if (byte < 0 || !fits) break;
    key += static_cast<char>(next());
  }
  skip_ = Skip::keyLineEnd;
  return key;
}

}  // namespace zelvant
