// The report being written: texts appended in order, Big5 encoded, lines ending
// CR LF, kept in memory or passed on in large pieces to an output file of the
// platform. Every label, bar and field is appended as it is computed, so a
// run that ends with a fault can keep the report as far as it was written.
#ifndef ZELVANT_ENGINE_REPORT_H_
#define ZELVANT_ENGINE_REPORT_H_

#include <memory>
#include <string>
#include <string_view>

#include "engine/single.h"
#include "platform/file_system.h"

namespace zelvant {

class Report {
 public:
  // A report kept in memory (tests, benchmarks).
  Report();
  // A report written into `file` (never null). It replaces an old file only
  // at close(); a report destroyed before that is abandoned.
  explicit Report(std::unique_ptr<OutputFile> file);
  ~Report();  // abandons the file unless it was closed
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // Appends a text of the system (UTF-8 in the sources, Big5 in the report).
  void write(std::string_view text);
  // Appends the 11-character field of a computed value (a temporary is
  // rounded, not the value). A stored value whose rounding in place the report
  // shows goes through printAndRoundCell or printAndRoundSizeTotal
  // (engine/analysis.h) instead.
  void field(Single value);
  // Appends `count` copies of `character` (a rule).
  void rule(std::string_view character, int count);
  void endLine();  // CR LF
  // A text and a line end.
  void line(std::string_view text) {
    write(text);
    endLine();
  }
  // A rule of `count` copies of `character` and a line end.
  void ruleLine(std::string_view character, int count) {
    rule(character, count);
    endLine();
  }

  // Writes out everything appended and commits the file. Ends the run with
  // pathOrFileAccess when a write fails (the old file then stays as it was).
  // Idempotent.
  void close();
  // Drops the file: an old one stays as it was. Idempotent.
  void abandon();

  // The bytes appended so far (a memory report; for a file, those not yet
  // written out).
  const std::string& contents() const { return buffer_; }
  // Total bytes appended.
  long long size() const { return written_ + static_cast<long long>(buffer_.size()); }

 private:
  void flushBuffer();

  std::string buffer_;
  long long written_ = 0;
  std::unique_ptr<OutputFile> file_;  // null for a memory report and once closed
};

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_REPORT_H_
