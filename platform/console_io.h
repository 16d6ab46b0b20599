// The two ends of the console: what it does with its screen model (draw it on
// a terminal, write a transcript) and where its replies and keys come from.
#ifndef ZELVANT_PLATFORM_CONSOLE_IO_H_
#define ZELVANT_PLATFORM_CONSOLE_IO_H_

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace zelvant {

// Receives bytes for one output stream (standard output, standard error, a test's string).
using ByteSink = std::function<void(std::string_view)>;

// Serialises every write to the console's streams: the timer may ring the
// terminal bell from another thread while the console draws.
std::mutex& consoleWriteMutex();

class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  virtual bool isTerminal() const { return false; }
  // A character was written into the model.
  virtual void wrote() {}
  // The cursor is about to leave its row by a line end or a wrap.
  virtual void rowEnding(const Screen&) {}
  // The cursor is about to be moved (locate, clear): to `toRow`, 0 for clear.
  virtual void moving(const Screen&, int /*toRow*/) {}
  // The screen was cleared.
  virtual void cleared() {}
  // The console is about to wait for input: what was written so far should be seen.
  virtual void awaitingInput(const Screen&) {}
  // The model after a console operation.
  virtual void show(const Screen&) {}
  // A message that ends the run (in the console's encoding, without line end).
  virtual void endingMessage(std::string_view) {}
  // Another program is about to use the console, and then has ended. The
  // second returns the row its output left the cursor on (0: unknown).
  virtual void handingOver(const Screen&) {}
  virtual int handedBack() { return 0; }
  // The console goes away: the last words on the stream.
  virtual void finish(const Screen&) {}
};

// Standard output is no terminal: one output line per screen line written,
// in order; a line end or a wrap ends an output line. No escape sequences.
class TranscriptOutput : public ConsoleOutput {
 public:
  TranscriptOutput(ByteSink out, ByteSink err) : out_(std::move(out)), err_(std::move(err)) {}
  void wrote() override { pending_ = true; }
  void rowEnding(const Screen& screen) override;
  void moving(const Screen& screen, int toRow) override;
  // Writes out the line so far (a prompt), without its end; the rest follows
  // when the line ends.
  void awaitingInput(const Screen& screen) override;
  void endingMessage(std::string_view text) override;
  void handingOver(const Screen& screen) override { moving(screen, 0); }
  void finish(const Screen& screen) override { moving(screen, 0); }

 private:
  ByteSink out_;
  ByteSink err_;
  bool pending_ = false;  // the cursor's row holds text not yet written out
  std::string written_;   // the part of the cursor's row already written out
};

// Draws the model on a terminal with escape sequences, redrawing only the
// rows that changed. The output stays in the top 25 rows (a scroll region),
// scrolling as the model scrolls; finish() leaves the cursor below what was
// drawn so that the shell's prompt follows the output.
class TerminalRenderer : public ConsoleOutput {
 public:
  // `cursorRow` asks the terminal for the row of its cursor (0: unknown).
  TerminalRenderer(ByteSink out, ConsoleEncoding encoding, std::function<int()> cursorRow = {});
  bool isTerminal() const override { return true; }
  void cleared() override { clearPending_ = true; }
  void show(const Screen& screen) override;
  void handingOver(const Screen& screen) override;
  int handedBack() override;
  void finish(const Screen& screen) override;

 private:
  // Draws `text` as the row; what the terminal shows already (`shown`) is kept
  // when the row only grew at its end.
  void drawRow(std::string& out, int row, const std::string& text, const std::string& shown) const;

  ByteSink out_;
  ConsoleEncoding encoding_;
  std::function<int()> cursorRow_;
  bool started_ = false;
  bool clearPending_ = false;
  int cursorRowShown_ = 0;
  int cursorColumnShown_ = 0;
  long scrolls_ = 0;
  std::vector<std::string> shown_;  // what the terminal shows, row by row (trimmed)
};

class ConsoleInput {
 public:
  virtual ~ConsoleInput() = default;
  // One reply line without its line end; nullopt at the end of input. An
  // input that edits the line itself calls `typed` with the text so far
  // whenever it changes, for the console to echo.
  virtual std::optional<std::string> readLine(
      const std::function<void(std::string_view)>& typed) = 0;
  // One key: all the bytes it sends. nullopt at the end of input.
  virtual std::optional<std::string> readKey() = 0;
};

// Input from a pipe, a file or a script, byte by byte: a line runs to LF (a
// CR before it is dropped); a key is the next byte (a whole UTF-8 or Big5
// character if it starts one), and one line end right after it is skipped, so
// that a script reads as a person would type it.
class StreamInput : public ConsoleInput {
 public:
  // `nextByte` returns the next byte (0..255) or -1 at the end.
  StreamInput(std::function<int()> nextByte, ConsoleEncoding encoding)
      : nextByte_(std::move(nextByte)), encoding_(encoding) {}
  std::optional<std::string> readLine(const std::function<void(std::string_view)>&) override;
  std::optional<std::string> readKey() override;

 private:
  int next();
  int peek(std::size_t ahead = 0);

  std::function<int()> nextByte_;
  ConsoleEncoding encoding_;
  std::deque<int> ahead_;
};

// The number of bytes of the character that starts with `lead` in the
// encoding (1 for ASCII and for a byte that starts no character).
int characterLength(unsigned char lead, ConsoleEncoding encoding);

// The console's encoding from the setting ZELVANT_CONSOLE_ENCODING (may be
// null) and the locale's character set (may be null). An unknown setting
// gives a warning and the locale's choice.
ConsoleEncoding chooseConsoleEncoding(const char* setting, const char* codeset,
                                      std::string* warning = nullptr);

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_CONSOLE_IO_H_
