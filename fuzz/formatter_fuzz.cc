// The number text and the report field on arbitrary finite float bit
// patterns: the text is the plain reading of the exact expansion, in the
// buffer form too; the field is 11 characters of blanks, digits, ".", "-",
// "+" and "E" (or the formatter's overflow), and formatting the rounded value
// again gives the same field.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/number_formatter.h"
#include "tests/support/number_text_reference.h"

namespace {

bool onlyNumberCharacters(std::string_view text) {
  return text.find_first_not_of(" 0123456789.-+E") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(float)) return 0;
  float v = 0.0f;
  std::memcpy(&v, data, sizeof v);
  if (!std::isfinite(v)) return 0;

  const std::string text = zelvant::numberText(v);
  if (text.size() < 2 || text.size() > 13 || !onlyNumberCharacters(text)) std::abort();
  if (text != zelvant::referenceNumberText(v)) std::abort();
  if ((text[0] == '-') != std::signbit(v) && v != 0.0f) std::abort();
  char buffer[zelvant::kNumberTextMaxLength];
  const int length = zelvant::writeNumberText(v, buffer);
  if (std::string_view(buffer, static_cast<std::size_t>(length)) != text) std::abort();

  float stored = v;
  std::string field;
  try {
    field = zelvant::formatNumber(stored);
  } catch (const zelvant::FieldOverflow&) {
    return 0;
  }
  if (field.size() != 11 || !onlyNumberCharacters(field) || !std::isfinite(stored)) std::abort();
  float again = stored;
  if (zelvant::formatNumber(again) != field) std::abort();
  if (std::bit_cast<std::uint32_t>(again) != std::bit_cast<std::uint32_t>(stored)) std::abort();
  return 0;
}
