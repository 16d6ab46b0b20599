// A rendering that keeps every printed field of the report with its place,
// for the export and other renderings that work on the fields after the run.
#ifndef ZELVANT_RENDER_FIELD_LOG_H_
#define ZELVANT_RENDER_FIELD_LOG_H_

#include <vector>

#include "engine/report_rendering.h"

namespace zelvant {

class FieldLog : public ReportRendering {
 public:
  void field(const FieldRecord& record) override { fields_.push_back(record); }
  const std::vector<FieldRecord>& fields() const { return fields_; }

 private:
  std::vector<FieldRecord> fields_;
};

}  // namespace zelvant

#endif  // ZELVANT_RENDER_FIELD_LOG_H_
