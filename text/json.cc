#include "text/json.h"

#include <nlohmann/json.hpp>

namespace text {

std::string jsonString(std::string_view text) {
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace text
