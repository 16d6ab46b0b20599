/*
 * Builds the version line and the console bytes, and writes the latter to descriptor 1. Only big5
 * triggers a conversion; for any other encoding the UTF-8 passes through unchanged.
 */
#include "platform/information.h"

#include <string>

#include "platform/big5.h"
#include "platform/system_console.h"
#include "zelvant/version.h"

namespace zelvant {

std::string versionLine(std::string_view program) {
  return std::string(program) + " " + std::string(kSuiteVersion) + "\n";
}

std::string informationBytes(std::string_view utf8Text, ConsoleEncoding encoding) {
  return encoding == ConsoleEncoding::big5 ? toBig5(utf8Text) : std::string(utf8Text);
}

void writeInformation(std::string_view utf8Text) {
  writeConsoleBytes(1, informationBytes(utf8Text, systemConsoleEncoding()));
}

}  // namespace zelvant
