#include "text/json.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace text {

std::string jsonString(std::string_view text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}

bool isPlainJsonText(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\'; });
}

void appendJsonString(std::string& out, std::string_view text) {
  // Plain text stands as it is (what the library's dump writes for it);
  // anything else goes through the library.
  if (isPlainJsonText(text)) {
    out += '"';
    out += text;
    out += '"';
    return;
  }
  out += nlohmann::json(std::string(text))
             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace text
