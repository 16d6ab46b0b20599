/*
 * Joins the program's arguments into one text without leading spaces, paired with an upper-case
 * copy, and recognises a lone request for help or version.
 */
#include "platform/command_line.h"

#include "platform/big5.h"

namespace zelvant {

CommandLineArgument commandLineArgument(int argc, const char* const* argv,
                                        ConsoleEncoding encoding) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  const std::size_t first = joined.find_first_not_of(' ');
  joined.erase(0, first == std::string::npos ? joined.size() : first);
  // The copy is made first because the return moves joined away.
  std::string upper = upperCased(joined, encoding);
  return {std::move(joined), std::move(upper)};
}

InformationRequest informationRequest(int argc, const char* const* argv) {
  // Only a single argument counts, so --help beside a file name gives none.
  if (argc != 2) return InformationRequest::none;
  const std::string_view argument = argv[1];
  if (argument == "--help" || argument == "-h") return InformationRequest::help;
  if (argument == "--version") return InformationRequest::version;
  return InformationRequest::none;
}

std::string upperCased(std::string_view text, ConsoleEncoding encoding) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if (encoding == ConsoleEncoding::big5 && isBig5LeadByte(byte)) {
      // In the pair A4 61 the 0x61 is passed over and not changed to 0x41; a lead byte at the very
      // end simply ends the loop.
      ++i;  // the trail byte may look like a letter
    } else if (byte >= 'a' && byte <= 'z') {
      out[i] = static_cast<char>(byte - 'a' + 'A');
    }
  }
  return out;
}

}  // namespace zelvant
