// The escaped form of the static texts of field places (sections, tables,
// labels, code names), made once per text by a format's escaping function:
// an export writes the same few dozen texts hundreds of thousands of times.
#ifndef ZELVANT_RENDER_TEXT_CACHE_H_
#define ZELVANT_RENDER_TEXT_CACHE_H_

#include <string>
#include <string_view>
#include <unordered_map>

namespace zelvant {

template <std::string (*escape)(std::string_view)>
class TextCache {
 public:
  // escape(text). Texts are told apart by their address and length, so a
  // text that is no static literal is still escaped correctly (at a cost).
  const std::string& operator()(std::string_view text) {
    Entry& entry = entries_[text.data()];
    if (entry.size != text.size() || !entry.made || entry.source != text) {
      entry.source = std::string(text);
      entry.escaped = escape(text);
      entry.size = text.size();
      entry.made = true;
    }
    return entry.escaped;
  }

 private:
  struct Entry {
    std::string source;
    std::string escaped;
    std::size_t size = 0;
    bool made = false;
  };
  std::unordered_map<const char*, Entry> entries_;
};

}  // namespace zelvant

#endif  // ZELVANT_RENDER_TEXT_CACHE_H_
