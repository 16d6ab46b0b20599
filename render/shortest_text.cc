#include <charconv>

#include "render/export_run.h"

namespace zelvant {

std::string shortestText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace zelvant
