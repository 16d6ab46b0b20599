#include "text/html.h"

#include "text/utf8.h"

namespace text {
namespace {

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0;
// `allowed` false when it encodes a character that HTML forbids in a document.
size_t utf8SequenceLength(std::string_view s, bool& allowed) {
  char32_t code = 0;
  const size_t length = wellFormedLength(s, code);
  // Noncharacters (U+FDD0..U+FDEF, U+xxFFFE, U+xxFFFF) and C1 controls are
  // parse errors in HTML.
  allowed = !((code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFEu) == 0xFFFEu ||
              (code >= 0x80 && code <= 0x9F));
  return length;
}

}  // namespace

void appendEscaped(std::string& out, std::string_view text) {
  while (!text.empty()) {
    const char c = text.front();
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default: {
        bool allowed = true;
        const size_t length = utf8SequenceLength(text, allowed);
        const auto byte = static_cast<unsigned char>(c);
        if (length == 0 || !allowed || (length == 1 && byte < 0x20 && c != '\t' && c != '\n') ||
            byte == 0x7F) {
          out += kReplacementCharacter;
          text.remove_prefix(length == 0 ? 1 : length);
          continue;
        }
        out.append(text.substr(0, length));
        text.remove_prefix(length);
        continue;
      }
    }
    text.remove_prefix(1);
  }
}

std::string escaped(std::string_view text) {
  std::string out;
  appendEscaped(out, text);
  return out;
}

}  // namespace text
