/*
 * Turns the pieces of a report into Big5 bytes at the end of one buffer, calls to the renderings,
 * or both. Bytes are formatted straight into space() and count only once added() has run, which
 * also hands a full buffer to the file. The column, line and field counters advance with the
 * pieces, so they are right only if pieces arrive in printing order.
 */
#include "engine/report.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/number_formatter.h"
#include "engine/run_time_error.h"
#include "platform/big5.h"

namespace zelvant {
namespace {
constexpr std::size_t kFlushSize = 1 << 16;
}  // namespace

Report::Report() : limit_(std::numeric_limits<std::size_t>::max()) {
  record_.text.assign(kFieldWidth, ' ');
}

// While the file is open, added() leaves used_ below the limit, so more than 1024 bytes are free
// and a usual piece fits without grow().
Report::Report(std::unique_ptr<OutputFile> file)
    : buffer_(kFlushSize + 1024, '\0'), limit_(kFlushSize), file_(std::move(file)) {
  record_.text.assign(kFieldWidth, ' ');
}

Report::Report(ReportRendering& rendering) : keepBytes_(false), bytesOnly_(false) {
  record_.text.assign(kFieldWidth, ' ');
  addRendering(rendering);
}

Report::~Report() { abandon(); }

// Doubling alone would leave an empty buffer empty, hence the max. Resizing may move the buffer,
// so a pointer from an earlier space() must not be used afterwards.
void Report::grow(std::size_t bytes) {
  buffer_.resize(std::max(2 * buffer_.size(), used_ + bytes));
}

void Report::appendBytes(std::string_view text) {
  if (!keepBytes_) return;
  std::memcpy(space(text.size()), text.data(), text.size());
  added(text.size());
}

void Report::writeAscii(std::string_view text) {
  appendBytes(text);
  for (ReportRendering* rendering : renderings_) rendering->text(text);
  column_ += static_cast<int>(text.size());
}

void Report::write(std::string_view text) {
  if (isAscii(text)) {
    writeAscii(text);
    return;
  }
  if (keepBytes_) added(toBig5(text, space(text.size())));
  for (ReportRendering* rendering : renderings_) rendering->text(text);
  column_ += big5Width(text);
}

void Report::studyNumber(int study) {
  char local[kStudyNumberRoom];
  // The full room is reserved for formatting, but only the returned length counts: 5 for study 12.
  char* const room = keepBytes_ ? space(kStudyNumberRoom) : local;
  const std::string_view text =
      studyNumberField(study, std::span<char, kStudyNumberRoom>(room, kStudyNumberRoom));
  for (ReportRendering* rendering : renderings_) rendering->text(text);
  if (keepBytes_) added(text.size());  // written where it goes
  column_ += static_cast<int>(text.size());
}

// The second argument is copied before the first is rounded: for 0.1234567 the renderings get that
// value, while the text and the stored value become .123457.
void Report::fieldRoundingInPlace(float& stored) { formatAndEmit(stored, stored); }

void Report::formatAndEmit(float& value, float before) {
  if (keepBytes_ && renderings_.empty()) {  // the Big5 bytes alone: what emitField does then
    formatNumberInPlace(value, std::span<char, kFieldRoom>(space(kFieldRoom), kFieldRoom));
    fieldEmitted(kFieldWidth);
    return;
  }
  char* const room = keepBytes_ ? space(kFieldRoom) : fieldRoom_.data();
  formatNumberInPlace(value, std::span<char, kFieldRoom>(room, kFieldRoom));
  emitField(before, room);
}

void Report::emitField(float value, const char* text) {
  FieldPlace& place = record_.place;
  if (rowOpen_ && static_cast<std::size_t>(fieldIndex_) < rowColumns_.size()) {
    const ColumnLabel& column = rowColumns_[static_cast<std::size_t>(fieldIndex_)];
    place.section = column.section.empty() ? table_->section : column.section;
    place.label = column.label;
    place.codeName = column.codeName;
    place.column = fieldIndex_;
    place.columnLabel = &column;
  } else if (place.layout) {
    place = FieldPlace{};  // no place: outside a row or past its columns
  }
  record_.value = value;
  std::memcpy(record_.text.data(), text, kFieldWidth);  // always as wide
  record_.line = line_;
  // Taken before fieldEmitted() advances column_, so it is where the field starts: 5 right after
  // the study number "    1".
  record_.offset = column_;
  if (keepBytes_ || renderings_.size() != 1) {
    emitToAll();
    return;
  }
  // A report for one rendering (an export): the field is counted first, so
  // that the rendering's call is the last thing done.
  fieldEmitted(kFieldWidth);
  renderings_.front()->field(record_);
}

// Out of line, so that emitField saves no registers for its loop.
[[gnu::noinline]] void Report::emitToAll() {
  for (ReportRendering* rendering : renderings_) rendering->field(record_);
  fieldEmitted(kFieldWidth);
}

void Report::rule(std::string_view character, int count) {
  // A negative count would become a huge size in the cast below, so it must not get past this
  // test.
  if (keepBytes_ && count > 0) {
    // Encoded once, then copied: Big5 is never longer than UTF-8.
    const auto copies = static_cast<std::size_t>(count);
    char* const first = space(character.size() * copies);
    const std::size_t length = toBig5(character, first);
    for (std::size_t i = 1; i < copies; ++i) std::memcpy(first + i * length, first, length);
    added(length * copies);
  }
  for (ReportRendering* rendering : renderings_) rendering->rule(character, count);
  column_ += big5Width(character) * count;
}

void Report::endLine() {
  appendBytes("\r\n");
  for (ReportRendering* rendering : renderings_) rendering->endLine();
  ++line_;
  column_ = 0;
}

// Without a file the bytes stay in the buffer. After a failed write file_ is null, so a later
// close() or the destructor does nothing, and the lost bytes are not added to written_.
void Report::flushBuffer() {
  if (!file_) return;
  const std::size_t bytes = used_;
  used_ = 0;
  if (!file_->append(std::string_view(buffer_.data(), bytes))) {
    file_.reset();  // abandoned by the failed write
    endRun(RunTimeError::pathOrFileAccess);
  }
  written_ += static_cast<long long>(bytes);
}

// The last bytes must be flushed before the commit; a failed flush ends the run first, leaving the
// old file in place. file_ is reset before a failed commit is reported, so the destructor does not
// abandon it again.
void Report::close() {
  if (!file_) return;
  flushBuffer();
  const bool committed = file_->commit();
  file_.reset();
  if (!committed) endRun(RunTimeError::pathOrFileAccess);
}

void Report::abandon() {
  if (!file_) return;
  file_->abandon();
  file_.reset();
}

}  // namespace zelvant
