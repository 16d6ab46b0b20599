/*
 * Judges a terminal by its exact name alone, so "dumb-x" passes.
 */
#include "platform/terminal_kind.h"

#include <string_view>

namespace zelvant {

bool takesEscapeSequences(const char* term) {
  if (term == nullptr) return false;
  // Undefined for null, hence the earlier return.
  const std::string_view name(term);
  return !name.empty() && name != "dumb";
}

}  // namespace zelvant
