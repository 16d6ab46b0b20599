#include "engine/report_name.h"

namespace zelvant {

std::string reportFileName(const CommandLineArgument& argument) {
  // The directory part stays as given (Linux names are case-sensitive); only
  // the file name, after the last "/", is upper-cased and gets the extension.
  const std::size_t slash = argument.asGiven.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string directory = argument.asGiven.substr(0, nameStart);
  const std::string name = argument.text.substr(nameStart);
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return directory + name + ".prn";
  return directory + name.substr(0, dot + 1) + "prn";
}

}  // namespace zelvant
