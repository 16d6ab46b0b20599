// The launcher's rule for a reply to the file prompt: what a typed line means
// as a data file name, and why one is refused.
#ifndef ZELVANT_LAUNCHER_REPLY_H_
#define ZELVANT_LAUNCHER_REPLY_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/console_input.h"

namespace zelvant {

inline constexpr std::string_view kRedoMessage = "重新再作";
// A name longer than the system takes: "檔案名稱太長,不可超過4095個位元組".
std::string tooLongMessage(std::size_t longestName);
inline constexpr std::string_view kNulMessage = "檔案名稱中不可有空字元(NUL)";

// The reply as one text item. Blanks around it are dropped; in double quotes
// it is taken as it stands between them. Refused: a comma outside quotes,
// text after the closing quote, quotes with nothing between them or a lone
// quote, a NUL byte, and a name longer than `longestName` bytes (or a line
// the console found too long).
struct FileReply {
  enum class Kind { name, empty, refused };
  Kind kind = Kind::empty;
  std::string name;     // kind name: the file name
  std::string message;  // kind refused: the message that says why (UTF-8)
};
FileReply fileReply(const InputLine& line, std::size_t longestName);

}  // namespace zelvant

#endif  // ZELVANT_LAUNCHER_REPLY_H_
