// The console's output when standard output is no terminal: a plain
// transcript, one output line per screen line written, in order, with no
// escape sequences, through one buffered stream.
#ifndef ZELVANT_PLATFORM_TRANSCRIPT_H_
#define ZELVANT_PLATFORM_TRANSCRIPT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/console_output.h"

namespace zelvant {

// A line end or a wrap ends an output line. The lines are kept in a buffer
// and written to `out` in large pieces: when the buffer is full, before the
// console waits for input or long work, before a message on `err`, before
// another program uses the console, and at the end.
class TranscriptOutput : public ConsoleOutput {
 public:
  static constexpr std::size_t kBufferBytes = std::size_t{64} * 1024;

  // With `inputEchoed` the input is typed on the terminal the transcript goes
  // to (a dumb terminal, which cannot place the cursor): the terminal's echo
  // shows a reply line and its end, so the transcript leaves them out.
  TranscriptOutput(ByteSink out, ByteSink err, bool inputEchoed = false)
      : out_(std::move(out)), err_(std::move(err)), inputEchoed_(inputEchoed) {}
  void wrote() override { pending_ = true; }
  void rowEnding(const Screen& screen) override;
  void moving(const Screen& screen, int toRow) override;
  void screenOnly(bool on) override { screenOnly_ = on; }
  void transcriptLine(const Screen& screen, std::string_view text) override;
  void flush(const Screen&) override { writeOut(); }
  // Also writes out the line so far (a prompt), without its end; the rest
  // follows when the line ends.
  void awaitingInput(const Screen& screen) override;
  void puttingReply(bool on) override { replyEchoed_ = on && inputEchoed_; }
  void endingMessage(std::string_view text) override;
  void handingOver(const Screen& screen) override { finish(screen); }
  void finish(const Screen& screen) override;

 private:
  void append(std::string_view text);
  void appendLine(std::string_view text);  // the text and a line end
  void writeOut();

  ByteSink out_;
  ByteSink err_;
  bool inputEchoed_ = false;
  bool replyEchoed_ = false;  // the rows being ended hold a reply the terminal showed
  std::string buffer_;
  bool pending_ = false;     // the cursor's row holds text not yet written out
  bool screenOnly_ = false;  // lines ended now are not written
  std::string written_;      // the part of the cursor's row already written out
  // The last line appended, while it is the end of the buffer: its row, its
  // text and where it starts. A row that ends again with that text and more
  // (a wrapped line that a later write on its row completes) replaces it, so
  // the row's final contents appear once.
  // The text is the buffer's bytes from lastStart_, lastLength_ of them.
  int lastRow_ = -1;
  long lastScrolls_ = 0;
  std::size_t lastStart_ = 0;
  std::size_t lastLength_ = 0;
};

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_TRANSCRIPT_H_
