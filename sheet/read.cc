#include "sheet/read.h"

namespace sheet {

namespace {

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

ReadResult readTable(std::string_view bytes, std::string_view fileName,
                     const ReadOptions& options) {
  constexpr std::string_view zipSignature("PK\x03\x04", 4);
  constexpr std::string_view compoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  if (bytes.substr(0, zipSignature.size()) == zipSignature ||
      endsWithIgnoringCase(fileName, ".xlsx")) {
    return readXlsx(bytes, options);
  }
  if (bytes.substr(0, compoundSignature.size()) == compoundSignature) {
    ReadResult result;
    result.error = Error{ErrorCode::unsupportedFormat, 0, {}};
    return result;
  }
  return readDelimited(bytes, options);
}

}  // namespace sheet
