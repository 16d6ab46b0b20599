// Where the console's replies and keys come from: the interface of the input
// units (a stream, a terminal).
#ifndef ZELVANT_PLATFORM_CONSOLE_INPUT_H_
#define ZELVANT_PLATFORM_CONSOLE_INPUT_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelvant {

// One reply line as read, without its line end.
struct InputLine {
  std::string text;
  // The line held more bytes than the reader's limit: it was read to its end,
  // and `text` keeps none of it.
  bool tooLong = false;
};

class ConsoleInput {
 public:
  virtual ~ConsoleInput() = default;
  // One reply line of at most `limit` bytes; nullopt at the end of input. An
  // input that edits the line itself calls `typed` with the text so far
  // whenever it changes, for the console to echo.
  virtual std::optional<InputLine> readLine(const std::function<void(std::string_view)>& typed,
                                            std::size_t limit) = 0;
  // One key: all the bytes it sends. nullopt at the end of input.
  virtual std::optional<std::string> readKey() = 0;
  // `redraw` is called while a line or a key is being read, when the screen
  // may no longer show the console (the program was stopped and continued).
  virtual void onResume(const std::function<void()>& /*redraw*/) {}
};

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_CONSOLE_INPUT_H_
