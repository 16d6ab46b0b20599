/*
 * Writes a file name as one shell word in the lightest form that keeps its bytes: bare, in single
 * quotes, or in ANSI-C quotes. A leading dash is dealt with first, so the form is chosen for the
 * text that is really written.
 */
#include "platform/shell_quote.h"

#include <algorithm>
#include <cstdio>

namespace zelvant {
namespace {

bool isPlain(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= '0' && byte <= '9') ||
         std::string_view("%+,-./:=@_").find(static_cast<char>(byte)) != std::string_view::npos;
}

bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

}  // namespace

std::string quotedForShell(std::string_view name) {
  // A name that begins with "-" would read as an option of the command it is given to.
  const std::string dashed = name.starts_with('-') ? "./" + std::string(name) : std::string();
  if (!dashed.empty()) name = dashed;
  const auto bytes = [&](auto test) {
    return std::any_of(name.begin(), name.end(),
                       [&](char c) { return test(static_cast<unsigned char>(c)); });
  };
  // An empty name has no byte that fails the test, so it is kept out here and is written as ''.
  if (!name.empty() && !bytes([](unsigned char b) { return !isPlain(b); }))
    return std::string(name);
  std::string out;
  if (bytes(isControl)) {
    out = "$'";
    for (const char c : name) {
      const auto byte = static_cast<unsigned char>(c);
      if (isControl(byte)) {
        char escape[8];
        // All three octal digits are written, so that a digit following in the name stays out of
        // the escape: a line feed and then 1 give \0121.
        std::snprintf(escape, sizeof escape, "\\%03o", byte);
        out += escape;
      } else {
        if (c == '\\' || c == '\'') out += '\\';
        out += c;
      }
    }
  } else {
    out = "'";
    for (const char c : name) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  out += '\'';
  return out;
}

}  // namespace zelvant
