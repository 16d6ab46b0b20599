// The report being written: texts appended in order, Big5 encoded, lines ending
// CR LF, kept in memory or passed on in large pieces to an output file of the
// platform. Every label, bar and field is appended as it is computed, so a
// run that ends with a fault can keep the report as far as it was written.
//
// The report also knows the place of every field: each table declares its
// columns (table()), each row says whose it is (studyRow(), totalsRow()), and
// the report counts the fields against the columns. Every piece goes, with
// the field's place, to the renderings added (the UTF-8 text, the export); the
// Big5 bytes are kept unless the report was made for renderings only.
#ifndef ZELVANT_ENGINE_REPORT_H_
#define ZELVANT_ENGINE_REPORT_H_

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/field_place.h"
#include "engine/number_formatter.h"
#include "engine/report_rendering.h"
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
  // A report kept by `rendering` only: no Big5 bytes are made.
  explicit Report(ReportRendering& rendering);
  ~Report();  // abandons the file unless it was closed
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // Appends a text of the system (UTF-8 in the sources, Big5 in the report).
  void write(std::string_view text);
  // Appends study i's number as the study tables show it ("    1").
  void studyNumber(int study);
  // Appends the 11-character field of a computed value (a temporary is
  // rounded, not the value). A stored value whose rounding in place the report
  // shows goes through printAndRoundCell or printAndRoundSizeTotal
  // (engine/analysis.h) instead.
  void field(Single value) {
    if (bytesOnly_ && buffer_.size() - used_ >= kFieldRoom) {  // formatted where it goes
      float temporary = value.value();
      formatNumberInPlace(temporary,
                          std::span<char, kFieldRoom>(buffer_.data() + used_, kFieldRoom));
      fieldEmitted(kFieldWidth);
      return;
    }
    float temporary = value.value();
    formatAndEmit(temporary, value.value());
  }
  // Appends the field of a stored value, rounding it in place (only through
  // printAndRoundCell and printAndRoundSizeTotal, which tell the fast
  // evaluation); the renderings get the value before the rounding.
  void fieldRoundingInPlace(float& stored);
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

  // Every piece appended from now on also goes to `rendering`, which must
  // outlive the report's writing.
  void addRendering(ReportRendering& rendering) {
    renderings_.push_back(&rendering);
    bytesOnly_ = false;
  }

  // The fields that follow belong to `layout` (static: its texts are kept by
  // reference). Until the first row starts they have no place.
  void table(const TableLayout& layout);
  // The fields that follow form study i's row of the current table.
  void studyRow(int study);
  // The fields that follow form a totals row labelled `row` ("Σ", "rci"; may
  // be empty); `columns` replaces the table's columns for this row when given.
  void totalsRow(std::string_view row, std::span<const ColumnLabel> columns = {});
  // Whether the next field has a place: a row is open and not yet full.
  bool hasNextPlace() const;
  // The place of the next field: where a fault that ends the run while it is
  // computed happened. REQUIRES: hasNextPlace().
  FieldPlace nextPlace() const;
  // The 1-based line being written, and the columns written on it (as Big5).
  int lineNumber() const { return line_; }
  int columnNumber() const { return column_; }

  // Writes out everything appended and commits the file. Ends the run with
  // pathOrFileAccess when a write fails (the old file then stays as it was).
  // Idempotent.
  void close();
  // Drops the file: an old one stays as it was. Idempotent.
  void abandon();

  // The bytes appended so far (a memory report; for a file, those not yet
  // written out). Valid until the next piece is appended.
  std::string_view contents() const { return std::string_view(buffer_.data(), used_); }
  // Total bytes appended.
  long long size() const { return written_ + static_cast<long long>(used_); }

 private:
  // Where the next `bytes` bytes go (kept bytes only); they count once
  // added() (which may pass them on to the file).
  char* space(std::size_t bytes) {
    if (buffer_.size() - used_ < bytes) grow(bytes);
    return buffer_.data() + used_;
  }
  void grow(std::size_t bytes);
  void added(std::size_t bytes) {
    used_ += bytes;
    if (used_ >= limit_) flushBuffer();
  }
  // The field of `bytes` characters is in place (formatted where it goes).
  void fieldEmitted(std::size_t bytes) {
    if (keepBytes_) added(bytes);
    column_ += static_cast<int>(bytes);
    ++fieldIndex_;
  }
  void flushBuffer();
  void appendBytes(std::string_view text);  // ASCII bytes, kept as they are
  void writeAscii(std::string_view text);
  // Gives the field of `text` (its kFieldWidth characters) and `value` to
  // the renderings (there is one at least) and counts it.
  void emitField(float value, const char* text);
  void emitToAll();  // the field in record_ to every rendering, then counted
  // Formats the field of `value` (rounding it) where it goes and emits it;
  // `before` is the value the renderings get.
  void formatAndEmit(float& value, float before);

  // The kept bytes are buffer_[0, used_); each piece is written into the
  // space after them (a field is formatted where it goes). A file report
  // passes them on once used_ reaches limit_; a memory report grows.
  std::string buffer_;
  std::size_t used_ = 0;
  std::size_t limit_ = 0;
  bool keepBytes_ = true;
  bool bytesOnly_ = true;  // keepBytes_ and no renderings: a field is its bytes alone
  std::vector<ReportRendering*> renderings_;
  // Where a field is formatted when no Big5 bytes are kept.
  std::array<char, kFieldRoom> fieldRoom_{};
  // What the renderings get of each field: its row's place members set when
  // the row starts, the rest for each field (its text is always kFieldWidth
  // characters).
  FieldRecord record_;
  const TableLayout* table_ = nullptr;
  std::span<const ColumnLabel> rowColumns_;
  bool rowOpen_ = false;
  int study_ = 0;
  std::string_view rowLabel_;
  int fieldIndex_ = 0;
  int line_ = 1;
  int column_ = 0;  // Big5 columns written on the current line
  long long written_ = 0;
  std::unique_ptr<OutputFile> file_;  // null for a memory report and once closed
};

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_REPORT_H_
