// One row of a writer's output put together in a buffer on the stack and
// appended to the text at once: the numbers of a study are written straight
// into it, with no append (and no check of the string's room) a piece.
#ifndef ZELVANT_ANALYZE_ROW_TEXT_H_
#define ZELVANT_ANALYZE_ROW_TEXT_H_

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "text/number.h"

namespace analyze {

class RowText {
 public:
  // The room a caller may fill between two checks of room(): the longest
  // number with its key and separator fits many times.
  static constexpr std::size_t kRoom = 2048;

  // A piece the writer knows by its text (a key, a separator).
  template <std::size_t N>
  void put(const char (&piece)[N]) {
    static_assert(N - 1 <= 64, "a literal piece, not a text of the file");
    std::memcpy(at_, piece, N - 1);
    at_ += N - 1;
  }
  void put(char c) { *at_++ = c; }
  // Any text: it must fit in room().
  void put(std::string_view piece) {
    std::memcpy(at_, piece.data(), piece.size());
    at_ += piece.size();
  }
  // The shortest text that reads back as the same double, or `missing` for
  // NaN and the infinities.
  template <std::size_t N>
  void number(double value, const char (&missing)[N]) {
    if (std::isfinite(value)) {
      at_ = text::writeShortestDouble(at_, value);
    } else {
      put(missing);
    }
  }
  // The same from the digits text::shortestDigits found for it (a row finds
  // those of all its numbers first).
  template <std::size_t N>
  void number(double value, const text::ShortestDigits& digits, const char (&missing)[N]) {
    if (std::isfinite(value)) {
      at_ = text::writeShortestDouble(at_, value, digits);
    } else {
      put(missing);
    }
  }
  void whole(std::uint64_t value) { at_ = std::to_chars(at_, end(), value).ptr; }

  std::size_t room() const { return static_cast<std::size_t>(end() - at_); }
  // Appends what was put to `out` and empties the row.
  void appendTo(std::string& out) {
    out.append(buffer_, static_cast<std::size_t>(at_ - buffer_));
    at_ = buffer_;
  }

 private:
  // A number's text may spill a few characters beyond its end (never beyond
  // text::kShortestDoubleLength): the buffer keeps that much behind room().
  char* end() { return buffer_ + kRoom; }
  const char* end() const { return buffer_ + kRoom; }

  char buffer_[kRoom + text::kShortestDoubleLength];
  char* at_ = buffer_;
};

}  // namespace analyze

#endif  // ZELVANT_ANALYZE_ROW_TEXT_H_
