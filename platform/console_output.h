// What the console does besides keeping its screen model: the interface of
// the units that show it (a terminal renderer, a transcript), told of every
// console operation.
#ifndef ZELVANT_PLATFORM_CONSOLE_OUTPUT_H_
#define ZELVANT_PLATFORM_CONSOLE_OUTPUT_H_

#include <functional>
#include <string_view>

#include "platform/screen.h"

namespace zelvant {

// Receives bytes for one output stream (standard output, standard error, a test's string).
using ByteSink = std::function<void(std::string_view)>;

// The default shows nothing (a console with only its model).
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
  // The lines that follow, until screenOnly(false), are for the screen only: a
  // transcript leaves them out.
  virtual void screenOnly(bool) {}
  // A line for a transcript only (in the console's encoding, without line
  // end): neither the model nor a terminal shows it.
  virtual void transcriptLine(const Screen&, std::string_view) {}
  // The model after a console operation. An output may wait a little before
  // it shows the change, to show several at once.
  virtual void show(const Screen&) {}
  // Everything written so far should be seen now: long work follows.
  virtual void flush(const Screen& screen) { show(screen); }
  // The console is about to wait for input: what was written so far, the
  // prompt included, should be seen.
  virtual void awaitingInput(const Screen& screen) { flush(screen); }
  // The terminal may show something else than the model (the program was
  // stopped and continued): show the whole model again.
  virtual void redraw(const Screen& screen) { flush(screen); }
  // The console puts a reply line that was read on the screen and ends its
  // row (on), and has done so (off). A terminal that echoes what is typed has
  // shown both already.
  virtual void puttingReply(bool /*on*/) {}
  // A message that ends the run (in the console's encoding, without line end).
  virtual void endingMessage(std::string_view) {}
  // Another program is about to use the console, and then has ended. The
  // second returns the row its output left the cursor on (0: unknown).
  virtual void handingOver(const Screen&) {}
  virtual int handedBack() { return 0; }
  // The console goes away: the last words on the stream.
  virtual void finish(const Screen&) {}
};

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_CONSOLE_OUTPUT_H_
