// The SVG writer every figure uses: elements with escaped attribute values
// and escaped text content, appended to one string. Numbers are written by
// the caller (text::coordinate for positions), names and texts from a data
// file go through text::appendEscaped, so no label can break the document or
// run as code.
#ifndef ZELVANT_DRAW_SVG_H_
#define ZELVANT_DRAW_SVG_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "text/html.h"

namespace draw {

class Svg {
 public:
  using Attributes = std::initializer_list<std::pair<std::string_view, std::string>>;

  std::string& out() { return out_; }
  std::string take() { return std::move(out_); }

  // <name attributes.../> with each attribute value escaped, or with
  // `hasContent` <name attributes...>content</name>, the content escaped.
  void element(std::string_view name, Attributes attributes, std::string_view content = {},
               bool hasContent = false) {
    out_ += '<';
    out_ += name;
    for (const auto& [key, value] : attributes) {
      out_ += ' ';
      out_ += key;
      out_ += "=\"";
      text::appendEscaped(out_, value);
      out_ += '"';
    }
    if (!hasContent) {
      out_ += "/>";
      return;
    }
    out_ += '>';
    text::appendEscaped(out_, content);
    out_ += "</";
    out_ += name;
    out_ += '>';
  }
  void text(Attributes attributes, std::string_view content) {
    element("text", attributes, content, true);
  }

 private:
  std::string out_;
};

}  // namespace draw

#endif  // ZELVANT_DRAW_SVG_H_
