// The delay of the zelvant command's progress line, from its environment
// (portable: the same on every system).
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/command_environment.h"

namespace zelvant {

double progressDelaySeconds() {
  constexpr double kDefault = 1.0;
  const char* text = std::getenv("ZELVANT_PROGRESS_AFTER");
  if (text == nullptr || *text == '\0') return kDefault;
  const char* end = text + std::strlen(text);
  double seconds = 0;
  const auto [rest, error] = std::from_chars(text, end, seconds, std::chars_format::fixed);
  if (error != std::errc() || rest != end || !std::isfinite(seconds) || seconds < 0) {
    return kDefault;
  }
  return seconds;
}

}  // namespace zelvant
