/*
 * Writes messages to standard error in the console's encoding and keeps a progress line from
 * mixing with them. Text goes through terminalSafe while it is still UTF-8 and is converted to
 * Big5 last. A Progress registers with its Messages, so that write can erase the line first, and
 * withdraws when destroyed; the Messages must therefore outlive it.
 */
#include "command/messages.h"

#include "platform/big5.h"
#include "platform/command_environment.h"
#include "text/utf8.h"

namespace zelvant {
namespace {

// Tab and line feed count as controls too.
bool isControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace

std::string terminalSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t code = 0;
    const std::size_t length = text::wellFormedLength(text, code);
    if (length == 0 || isControl(code)) {
      out += text::kReplacementCharacter;
      // Malformed input is skipped one byte at a time, a control as a whole: U+009B, two bytes
      // long, gives one replacement character.
      text.remove_prefix(length == 0 ? 1 : length);
      continue;
    }
    out.append(text.substr(0, length));
    text.remove_prefix(length);
  }
  return out;
}

Messages::Messages(ConsoleEncoding encoding)
    : Messages(encoding, writeStandardError, standardErrorIsTerminal()) {}

void Messages::about(std::string_view name, std::string_view text) {
  std::string line = "zelvant: ";
  if (!name.empty()) {
    line += name;
    line += ": ";
  }
  line += text;
  line += '\n';
  write(line);
}

void Messages::write(std::string_view text) {
  if (progress_) progress_->clear();
  // The last newline is set aside because terminalSafe would replace it, as it does the newlines
  // inside the text; a message so stays on one line.
  const bool lineEnd = !text.empty() && text.back() == '\n';
  if (lineEnd) text.remove_suffix(1);
  std::string safe = terminalSafe(text);
  if (lineEnd) safe += '\n';
  sink_(encoding_ == ConsoleEncoding::big5 ? toBig5(safe) : safe);
}

Progress::Progress(Messages& messages, std::size_t files)
    : Progress(messages, files, progressDelaySeconds()) {}

Progress::Progress(Messages& messages, std::size_t files, double delay)
    : messages_(messages),
      files_(files),
      shown_(messages.terminal()),
      delay_(delay),
      start_(monotonicSeconds()) {
  messages_.showingProgress(this);
}

Progress::~Progress() {
  clear();
  messages_.showingProgress(nullptr);
}

void Progress::starting(std::size_t index, const std::string& dataFile) {
  if (!shown_ || monotonicSeconds() - start_ < delay_) return;
  // index counts from 0: index 1 of 5 files shows 2/5.
  std::string line = "zelvant: " + std::to_string(index + 1) + "/" + std::to_string(files_) + " " +
                     terminalSafe(dataFile);
  // Written raw, since terminalSafe would replace the carriage return and the escape that erase
  // the old line.
  messages_.writeRaw("\r\x1b[K" +
                     (messages_.encoding() == ConsoleEncoding::big5 ? toBig5(line) : line));
  drawn_ = true;
}

void Progress::clear() {
  if (drawn_) messages_.writeRaw("\r\x1b[K");
}

}  // namespace zelvant
