#include "text/csv.h"

#include "text/utf8.h"

namespace text {

std::string csvField(std::string_view text) {
  const std::string valid = validUtf8(text);
  const std::string_view field = valid;
  const bool quoted = field.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!field.empty() && (field.front() == ' ' || field.back() == ' '));
  if (!quoted) return valid;
  std::string out = "\"";
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace text
