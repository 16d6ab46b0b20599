#include "text/csv.h"

#include "text/utf8.h"

namespace text {

std::string csvField(std::string_view given) {
  const std::string valid = validUtf8(given);
  const std::string_view text = valid;
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quoted) return valid;
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace text
