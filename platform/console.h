// The text console: an 80 x 25 screen model that every console write goes
// through, drawn on a terminal with escape sequences, or written as a plain
// transcript when standard output is not a terminal.
//
// Texts of the system are UTF-8 in the sources; the console shows them in its
// own encoding (UTF-8, or Big5 when the locale or ZELVANT_CONSOLE_ENCODING
// says so). Names the user gave (file names) are shown as given, never
// transcoded; control characters in them appear as a visible stand-in.
#ifndef ZELVANT_PLATFORM_CONSOLE_H_
#define ZELVANT_PLATFORM_CONSOLE_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvant {

enum class ConsoleEncoding { utf8, big5 };

// The screen model: 25 rows of 80 cells, 1-based rows and columns. A
// double-byte (wide) character takes two cells and never splits: one that would
// start in column 80 moves to the next row. Writing past column 80 continues at
// column 1 of the next row; a line end, or a wrap, below row 25 scrolls the
// screen up one row.
class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  Screen();

  void clear();  // all blank, cursor at row 1, column 1
  void locate(int row, int column);
  // Writes one character of `width` cells (1 or 2); `glyph` is its text in
  // the console's encoding.
  void put(std::string_view glyph, int width);
  void lineEnd();

  int row() const { return row_; }
  int column() const { return column_; }

  // The text of a row: its 80 cells, blanks included, in the console's encoding.
  std::string rowText(int row) const;
  // rowText without trailing blanks.
  std::string trimmedRowText(int row) const;

  // Number of times the screen scrolled since it was created (for renderers).
  long scrollCount() const { return scrolls_; }

 private:
  struct Cell {
    std::string glyph = " ";
    bool continuation = false;  // the second cell of a wide character
  };
  void newLine();

  std::vector<std::vector<Cell>> cells_;
  int row_ = 1;
  int column_ = 1;  // may be kColumns + 1: the next character wraps first
  long scrolls_ = 0;
};

// What the console does besides keeping its model: draw it on a terminal, or
// write a transcript, or nothing (tests).
class ConsoleOutput;
// Where replies and keys come from.
class ConsoleInput;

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
  // A message that ends the run: starts a new line unless the cursor is at
  // column 1, writes the text and a line end; when standard output is not a
  // terminal the text also goes to standard error.
  void writeEndingMessage(std::string_view text);

  // Writes the prompt and reads one reply line (launcher). The reply is
  // echoed into the model. nullopt at the end of input.
  std::optional<std::string> readLine(std::string_view prompt);
  // Reads one key without echo (launcher); a key that sends several bytes is
  // one key. nullopt at the end of input.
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

  ConsoleEncoding encoding_;
  Screen screen_;
  std::unique_ptr<ConsoleOutput> output_;
  std::unique_ptr<ConsoleInput> input_;
};

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_CONSOLE_H_
