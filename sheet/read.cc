/*
 * Chooses a reader from the first bytes and the file name, then hands the bytes on. Both entry
 * points share formatOf and part ways at delimited text, where one passes a view and the other
 * moves its string into the reader. A compound signature ends in an error result with nothing
 * parsed.
 */
#include "sheet/read.h"

#include <utility>

namespace sheet {

namespace {

// The suffix must come in lower case, since only the letters of text are folded.
bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  text.remove_prefix(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

namespace {

enum class Format { xlsx, compound, delimited };

Format formatOf(std::string_view bytes, std::string_view fileName) {
  constexpr std::string_view zipSignature("PK\x03\x04", 4);
  constexpr std::string_view compoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  // Tested before the compound signature, so a name ending in .xlsx sends even such bytes to
  // readXlsx. substr stops at the end of the bytes, so an input shorter than a signature just
  // compares unequal.
  if (bytes.substr(0, zipSignature.size()) == zipSignature ||
      endsWithIgnoringCase(fileName, ".xlsx")) {
    return Format::xlsx;
  }
  if (bytes.substr(0, compoundSignature.size()) == compoundSignature) return Format::compound;
  return Format::delimited;
}

ReadResult unsupportedFormat() {
  ReadResult result;
  result.error = Error{ErrorCode::unsupportedFormat, 0, {}};
  return result;
}

}  // namespace

ReadResult readTable(std::string_view bytes, std::string_view fileName,
                     const ReadOptions& options) {
  switch (formatOf(bytes, fileName)) {
    case Format::xlsx:
      return readXlsx(bytes, options);
    case Format::compound:
      return unsupportedFormat();
    case Format::delimited:
      break;
  }
  return readDelimited(bytes, options);
}

ReadResult readTableInPlace(std::string bytes, std::string_view fileName,
                            const ReadOptions& options) {
  switch (formatOf(bytes, fileName)) {
    case Format::xlsx:
      return readXlsx(bytes, options);
    case Format::compound:
      return unsupportedFormat();
    case Format::delimited:
      break;
  }
  return readDelimitedInPlace(std::move(bytes), options);
}

}  // namespace sheet
