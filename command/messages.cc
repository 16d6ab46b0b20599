#include "command/messages.h"

#include "platform/big5.h"
#include "platform/command_environment.h"

namespace zelvant {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at the start of `s` and its
// code point, or 0.
std::size_t sequenceLength(std::string_view s, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
    minimum = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool isControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace

std::string terminalSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t code = 0;
    const std::size_t length = sequenceLength(text, code);
    if (length == 0 || isControl(code)) {
      out += kReplacement;
      text.remove_prefix(length == 0 ? 1 : length);
      continue;
    }
    out.append(text.substr(0, length));
    text.remove_prefix(length);
  }
  return out;
}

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
  const bool lineEnd = !text.empty() && text.back() == '\n';
  if (lineEnd) text.remove_suffix(1);
  std::string safe = terminalSafe(text);
  if (lineEnd) safe += '\n';
  writeStandardError(encoding_ == ConsoleEncoding::big5 ? toBig5(safe) : safe);
}

Progress::Progress(Messages& messages, std::size_t files)
    : messages_(messages),
      files_(files),
      shown_(standardErrorIsTerminal()),
      delay_(progressDelaySeconds()),
      start_(monotonicSeconds()) {
  messages_.showingProgress(this);
}

Progress::~Progress() {
  clear();
  messages_.showingProgress(nullptr);
}

void Progress::starting(std::size_t index, const std::string& dataFile) {
  if (!shown_ || monotonicSeconds() - start_ < delay_) return;
  std::string line = "zelvant: " + std::to_string(index + 1) + "/" + std::to_string(files_) + " " +
                     terminalSafe(dataFile);
  writeStandardError("\r\x1b[K" +
                     (messages_.encoding() == ConsoleEncoding::big5 ? toBig5(line) : line));
  drawn_ = true;
}

void Progress::clear() {
  if (drawn_) writeStandardError("\r\x1b[K");
}

}  // namespace zelvant
