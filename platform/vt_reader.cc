/*
 * Splits a byte stream into plain text, control characters and escape sequences and turns them
 * into calls on a ConsoleOperations. feed() gathers text in text_ and an unfinished sequence in
 * pending_, and sequence() acts on a complete one. Text is handed on before the control or
 * sequence behind it, so the calls keep the order of the bytes. pending_ lasts from one feed() to
 * the next, while text_ is emptied at the end of each.
 */
#include "platform/vt_reader.h"

#include <charconv>
#include <vector>

namespace zelvant {
namespace {

constexpr char kEscape = '\x1b';

// The numbers of "12;5" ({12, 5}); an empty one is 0.
std::vector<int> numbersOf(std::string_view parameters) {
  std::vector<int> numbers;
  for (;;) {
    const std::size_t semicolon = parameters.find(';');
    const std::string_view field = parameters.substr(0, semicolon);
    // from_chars leaves this 0 when the field does not start with a number or overflows an int.
    int value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    numbers.push_back(value);
    if (semicolon == std::string_view::npos) return numbers;
    parameters.remove_prefix(semicolon + 1);
  }
}

// Zero counts as absent: ";5" gives {0, 5}, so with fallback 1 the cursor goes to row 1, column 5.
int numberAt(const std::vector<int>& numbers, std::size_t index, int fallback) {
  return index < numbers.size() && numbers[index] > 0 ? numbers[index] : fallback;
}

}  // namespace

void VtReader::flushText() {
  if (text_.empty()) return;
  operations_.text(text_);
  text_.clear();
}

void VtReader::sequence(char final, std::string_view parameters) {
  const std::vector<int> numbers = numbersOf(parameters);
  switch (final) {
    case 'H':
      operations_.cursorTo(numberAt(numbers, 0, 1), numberAt(numbers, 1, 1));
      break;
    case 'G':
      operations_.cursorColumn(numberAt(numbers, 0, 1));
      break;
    case 'K':
      if (numberAt(numbers, 0, 0) == 0) operations_.eraseToLineEnd();
      break;
    case 'J':
      if (numberAt(numbers, 0, 0) == 0) operations_.eraseToScreenEnd();
      break;
    case 'r':
      operations_.scrollRegion(numberAt(numbers, 0, 0), numberAt(numbers, 1, 0));
      break;
    default:
      break;  // not one the renderer writes
  }
}

void VtReader::feed(std::string_view bytes) {
  for (const char byte : bytes) {
    if (!pending_.empty()) {
      pending_ += byte;
      // Handled before the test for a final byte, because '[' itself lies between 0x40 and 0x7E.
      if (pending_.size() == 2) {
        if (byte == '[') continue;
        if (byte == '7') operations_.saveCursor();
        if (byte == '8') operations_.restoreCursor();
        pending_.clear();  // a two-byte sequence, done
      } else if (byte >= 0x40 && byte <= 0x7E) {
        // Cuts off ESC, '[' and the final byte: ESC[12;5H has 7 bytes, and the 4 from index 2 are
        // "12;5".
        sequence(byte, std::string_view(pending_).substr(2, pending_.size() - 3));
        pending_.clear();
      } else if (pending_.size() > 32) {
        pending_.clear();  // no sequence of ours: dropped
      }
      continue;
    }
    switch (byte) {
      case kEscape:
        flushText();
        pending_ = byte;
        break;
      case '\n':
        flushText();
        operations_.lineFeed();
        break;
      case '\r':
        flushText();
        operations_.carriageReturn();
        break;
      case '\a':
        flushText();
        operations_.bell();
        break;
      default:
        text_ += byte;
    }
  }
  flushText();
}

}  // namespace zelvant
