// What the zelvant command tells its user on standard error: one line a
// message, "zelvant: " and the name it is about before it, in the terminal's
// encoding; and the progress line of a long run. A name the user gave goes
// to the terminal only as text that cannot act on it: a byte that is not
// UTF-8 and a control character become U+FFFD ("?" in Big5).
#ifndef ZELVANT_COMMAND_MESSAGES_H_
#define ZELVANT_COMMAND_MESSAGES_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console_encoding.h"

namespace zelvant {

// `text` with every byte that is not part of well-formed UTF-8 and every
// control character (C0, DEL, C1) replaced by U+FFFD: safe to show on a
// terminal, one line.
std::string terminalSafe(std::string_view text);

class Progress;

class Messages {
 public:
  // Bytes as they go to standard error.
  using Sink = std::function<void(std::string_view)>;
  // Messages on standard error.
  explicit Messages(ConsoleEncoding encoding);
  // Messages into `sink`, which is a terminal when `terminal` says so (tests).
  Messages(ConsoleEncoding encoding, Sink sink, bool terminal)
      : encoding_(encoding), sink_(std::move(sink)), terminal_(terminal) {}

  // "zelvant: NAME: TEXT", or "zelvant: TEXT" when `name` is empty.
  void about(std::string_view name, std::string_view text);
  // A line as it is (after "zelvant: "), made safe.
  void line(std::string_view text) { about({}, text); }
  // Writes `text` (a UTF-8 text of the system and the names in it, ending in
  // a line end or not) to standard error, made safe, in the terminal's
  // encoding.
  void write(std::string_view text);

  ConsoleEncoding encoding() const { return encoding_; }
  bool terminal() const { return terminal_; }
  // Bytes as they are (the progress line's control sequences).
  void writeRaw(std::string_view bytes) { sink_(bytes); }
  // The progress line cleared before each message (null: none).
  void showingProgress(Progress* progress) { progress_ = progress; }

 private:
  ConsoleEncoding encoding_;
  Sink sink_;
  bool terminal_;
  Progress* progress_ = nullptr;
};

// A progress line with the messages, on a terminal only, once the run has
// taken `delay` seconds (by default a second, or the delay its environment
// sets).
class Progress {
 public:
  Progress(Messages& messages, std::size_t files);
  Progress(Messages& messages, std::size_t files, double delay);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void starting(std::size_t index, const std::string& dataFile);
  // Before a message: the line is cleared so the message starts in column 1.
  void clear();

 private:
  Messages& messages_;
  std::size_t files_;
  bool shown_;
  bool drawn_ = false;
  double delay_;
  double start_;
};

}  // namespace zelvant

#endif  // ZELVANT_COMMAND_MESSAGES_H_
