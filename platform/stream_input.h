// The console's input from a pipe, a file or a script, read byte by byte as
// a person would type it.
#ifndef ZELVANT_PLATFORM_STREAM_INPUT_H_
#define ZELVANT_PLATFORM_STREAM_INPUT_H_

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/console_encoding.h"
#include "platform/console_input.h"

namespace zelvant {

// A line ends at LF, CR or CR LF. A key is the next byte (a whole UTF-8 or
// Big5 character if it starts one); the line end right after it, with any
// blanks before that line end, is skipped, so that a script holds one key a
// line. A line end or a blank is looked for only when the next read needs it,
// never waited for after a line or a key.
class StreamInput : public ConsoleInput {
 public:
  // `nextByte` returns the next byte (0..255) or -1 at the end.
  StreamInput(std::function<int()> nextByte, ConsoleEncoding encoding)
      : nextByte_(std::move(nextByte)), encoding_(encoding) {}
  std::optional<InputLine> readLine(const std::function<void(std::string_view)>& typed,
                                    std::size_t limit) override;
  std::optional<std::string> readKey() override;

 private:
  // What the last read left to be skipped when the next one starts.
  enum class Skip { nothing, lineFeed, keyLineEnd };

  int next();
  int peek(std::size_t ahead = 0);
  void skipLeftovers();

  std::function<int()> nextByte_;
  ConsoleEncoding encoding_;
  std::deque<int> ahead_;
  Skip skip_ = Skip::nothing;
};

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_STREAM_INPUT_H_
