#include "text/json.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace text {

std::string jsonString(std::string_view text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}

void appendJsonString(std::string& out, std::string_view text) {
  // Printable ASCII but the quote and the backslash stands as it is (what
  // the library's dump writes for it); anything else goes through the library.
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\';
  });
  if (plain) {
    out += '"';
    out += text;
    out += '"';
    return;
  }
  out += nlohmann::json(std::string(text))
             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace text
