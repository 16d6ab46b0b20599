// A rendering of the report beside (or instead of) its Big5 bytes: it receives
// every piece of the report in print order, each field with its place, as the
// report writer produces it. A run computes each value once, whatever
// renderings it feeds.
#ifndef ZELVANT_ENGINE_REPORT_RENDERING_H_
#define ZELVANT_ENGINE_REPORT_RENDERING_H_

#include <string_view>

#include "engine/field_place.h"

namespace zelvant {

class ReportRendering {
 public:
  virtual ~ReportRendering() = default;
  // A text of the system (UTF-8): a title, a header, a label, blanks, a study number.
  virtual void text(std::string_view /*utf8*/) {}
  // `count` copies of `character` (UTF-8), a rule.
  virtual void rule(std::string_view /*character*/, int /*count*/) {}
  // A printed field.
  virtual void field(const FieldRecord& /*record*/) {}
  // The end of a report line.
  virtual void endLine() {}
};

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_REPORT_RENDERING_H_
