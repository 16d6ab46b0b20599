// The report as UTF-8 text with LF line ends, laid out for a UTF-8 terminal:
// every character takes the columns it takes in the Big5 report, so every
// row, rule and box edge ends in the column it ends in there.
#ifndef ZELVANT_RENDER_UTF8_TEXT_H_
#define ZELVANT_RENDER_UTF8_TEXT_H_

#include <string>
#include <string_view>

#include "engine/report_rendering.h"

namespace zelvant {

// `utf8` as a UTF-8 terminal must show it to take big5Width(utf8) columns:
// a character that a UTF-8 terminal shows one column wide but Big5 two (a
// line-drawing character, σ, Σ) is followed by a filler, the horizontal line
// "─" when the character reaches to its right (─ ┌ ┬ ├ ┼ └ ┴), else a blank.
// ASCII and wide characters (ideographs, full-width forms) stay as they are.
std::string terminalText(std::string_view utf8);

// Appends the report to a string as terminalText, each line ended by LF.
class Utf8TextRendering : public ReportRendering {
 public:
  explicit Utf8TextRendering(std::string& out) : out_(out) {}
  void text(std::string_view utf8) override;
  void rule(std::string_view character, int count) override;
  void field(const FieldRecord& record) override { out_ += record.text; }
  void endLine() override { out_ += '\n'; }

 private:
  std::string& out_;
};

}  // namespace zelvant

#endif  // ZELVANT_RENDER_UTF8_TEXT_H_
