/*
 * Turns one typed line into a file name, an empty reply or a refusal with its message. The checks
 * run in a fixed order: overlong line, NUL byte, blanks, quotes or comma, and last the length of
 * the name itself.
 */
#include "launcher/reply.h"

namespace zelvant {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

FileReply refused(std::string message) {
  return {FileReply::Kind::refused, {}, std::move(message)};
}

}  // namespace

std::string tooLongMessage(std::size_t longestName) {
  return "檔案名稱太長,不可超過" + std::to_string(longestName) + "個位元組";
}

FileReply fileReply(const InputLine& line, std::size_t longestName) {
  const FileReply tooLong = refused(tooLongMessage(longestName));
  if (line.tooLong) return tooLong;
  std::string_view text = line.text;
  if (text.find('\0') != std::string_view::npos) return refused(std::string(kNulMessage));
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  // Quotes let a name hold commas and outer blanks: "a,b.txt" in quotes is accepted, but bare it
  // is refused. A missing closing quote is tolerated, and the rest of the line is then the name.
  if (!text.empty() && text.front() == '"') {
    text.remove_prefix(1);
    const std::size_t close = text.find('"');
    if (close != std::string_view::npos) {
      if (close + 1 != text.size()) return refused(std::string(kRedoMessage));
      text = text.substr(0, close);
    }
    if (text.empty()) return refused(std::string(kRedoMessage));
  } else if (text.find(',') != std::string_view::npos) {
    return refused(std::string(kRedoMessage));
  }
  if (text.empty()) return {};
  // Measured after blanks and quotes are gone, so they do not count towards the limit.
  if (text.size() > longestName) return tooLong;
  return {FileReply::Kind::name, std::string(text), {}};
}

}  // namespace zelvant
