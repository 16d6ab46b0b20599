/*
 * Writes text as a CSV field, quoted only where needed, and tells beforehand which texts need no
 * change.
 */
#include "text/csv.h"

#include <algorithm>

#include "text/utf8.h"

namespace text {

std::string csvField(std::string_view text) {
  const std::string valid = validUtf8(text);
  const std::string_view field = valid;
  // Judged on the repaired text, which is also what gets returned.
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

// Empty text is plain; non-ASCII text is not, even where csvField() would keep it.
bool isPlainCsvText(std::string_view text) {
  if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c >= 0x20 && c <= 0x7e && c != ',' && c != '"'; });
}

}  // namespace text
