/*
 * Strips blanks from both ends by narrowing the view; nothing is copied, so the caller's text must
 * outlive the result.
 */
#include "page/html_text.h"

namespace zelvant::page {

std::string_view trimmedField(std::string_view printed) {
  while (!printed.empty() && printed.front() == ' ') printed.remove_prefix(1);
  while (!printed.empty() && printed.back() == ' ') printed.remove_suffix(1);
  return printed;
}

}  // namespace zelvant::page
