// The report being written: texts appended in order, Big5 encoded, lines ending
// CR LF. Every label, bar and field is appended as it is computed, so a run
// that ends with a fault leaves the report as far as it was written.
#ifndef ZELVANT_ENGINE_REPORT_H_
#define ZELVANT_ENGINE_REPORT_H_

#include <string>
#include <string_view>

#include "engine/single.h"

namespace zelvant {

class Report {
 public:
  // A report kept in memory (tests, benchmarks).
  Report();
  // Creates the report file `path`: written to a temporary file in the same
  // directory and renamed to `path` (replacing an old report) when it is
  // closed, also when a fault ends the run. Ends the run with pathOrFileAccess
  // when it cannot be created.
  explicit Report(const std::string& path);
  ~Report();  // closes the file, ignoring errors (close() reports them)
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

  // Writes out everything appended and closes the file. Ends the run with
  // pathOrFileAccess when a write fails. Idempotent.
  void close();

  // The bytes appended so far (a memory report; for a file, those not yet
  // written out).
  const std::string& contents() const { return buffer_; }
  // Total bytes appended.
  long long size() const { return written_ + static_cast<long long>(buffer_.size()); }

 private:
  void flushBuffer();
  // Closes the temporary file and renames it into place; false on failure.
  bool finish();

  std::string buffer_;
  long long written_ = 0;
  int fd_ = -1;
  bool toFile_ = false;
  std::string path_;
  std::string temporary_;
};

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_REPORT_H_
