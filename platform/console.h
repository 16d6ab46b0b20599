// The text console: an 80 x 25 screen model (platform/screen.h) that every
// console write goes through, shown by an output (a terminal renderer, a
// transcript) and fed by an input (a stream, a terminal).
//
// Texts of the system are UTF-8 in the sources; the console shows them in its
// own encoding (UTF-8, or Big5 when the locale or ZELVANT_CONSOLE_ENCODING
// says so). Names the user gave (file names) are shown as given, never
// transcoded; control characters in them appear as a visible stand-in.
#ifndef ZELVANT_PLATFORM_CONSOLE_H_
#define ZELVANT_PLATFORM_CONSOLE_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console_encoding.h"
#include "platform/console_input.h"
#include "platform/console_output.h"
#include "platform/screen.h"

namespace zelvant {

class Console {
 public:
  // A console with only its model: no output, no input (tests).
  explicit Console(ConsoleEncoding encoding = ConsoleEncoding::utf8);
  Console(ConsoleEncoding encoding, std::unique_ptr<ConsoleOutput> output,
          std::unique_ptr<ConsoleInput> input);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void clear();
  void locate(int row, int column);
  // A text of the system (UTF-8), at the cursor.
  void write(std::string_view text);
  // A name as the user gave it (bytes), at the cursor.
  void writeName(std::string_view bytes);
  void endLine();
  void writeLine(std::string_view text) {
    write(text);
    endLine();
  }
  // A line for the screen only, such as one repeated for the eye: the model
  // and a terminal show it, a transcript leaves it out.
  void writeScreenLine(std::string_view text);
  // A line for a transcript only: a text of the system followed by bytes as
  // given; neither the model nor a terminal shows it.
  void writeTranscriptLine(std::string_view text, std::string_view bytes = {});
  // A message that ends the run: starts a new line unless the cursor is at
  // column 1, writes the text and a line end; when standard output is not a
  // terminal the text also goes to standard error.
  void writeEndingMessage(std::string_view text);
  // Shows everything written so far (before long work).
  void flush();

  // Writes the prompt and reads one reply line of at most `limit` bytes. The
  // reply is echoed into the model (a tab as a blank; a line too long not at
  // all) and the cursor moves to the next line. nullopt at the end of input.
  std::optional<InputLine> readLine(std::string_view prompt, std::size_t limit);
  // Reads one key without echo; a key that sends several bytes is one key.
  // nullopt at the end of input.
  std::optional<std::string> readKey();

  // Lets another program use the console while `run` runs (the process
  // runner): a terminal is in its normal mode then, and afterwards the console
  // goes on below what that program left on the screen.
  void handOver(const std::function<void()>& run);

  const Screen& screen() const { return screen_; }
  ConsoleEncoding encoding() const { return encoding_; }

 private:
  void sync();
  void put(std::string_view glyph, int width, bool tellOutput);
  void putName(std::string_view bytes, bool tellOutput);
  std::string inConsoleEncoding(std::string_view text) const;

  ConsoleEncoding encoding_;
  Screen screen_;
  std::unique_ptr<ConsoleOutput> output_;
  std::unique_ptr<ConsoleInput> input_;
};

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_CONSOLE_H_
