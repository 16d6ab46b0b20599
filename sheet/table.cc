/*
 * Looks a column up by its header text, scanning from the left on each call.
 */
#include "sheet/table.h"

namespace sheet {

namespace {

// Bytes outside A to Z pass unchanged, so accented letters in UTF-8 match only in the same case.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::size_t> Table::findColumn(std::string_view name) const {
  for (std::size_t column = 0; column < headers_.size(); ++column) {
    if (sameIgnoringCase(header(column), name)) return column;
  }
  return std::nullopt;
}

}  // namespace sheet
