#include "engine/report.h"

#include "engine/number_formatter.h"
#include "engine/run_time_error.h"
#include "platform/big5.h"

namespace zelvant {
namespace {
constexpr std::size_t kFlushSize = 1 << 16;
}  // namespace

Report::Report() = default;

Report::Report(std::unique_ptr<OutputFile> file) : file_(std::move(file)) {}

Report::Report(ReportRendering& rendering) : keepBytes_(false) { addRendering(rendering); }

Report::~Report() { abandon(); }

void Report::appendBytes(std::string_view text) {
  if (!keepBytes_) return;
  if (isAscii(text)) {
    buffer_ += text;
  } else {
    buffer_ += toBig5(text);
  }
  if (file_ && buffer_.size() >= kFlushSize) flushBuffer();
}

void Report::write(std::string_view text) {
  appendBytes(text);
  for (ReportRendering* rendering : renderings_) rendering->text(text);
  column_ += big5Width(text);
}

void Report::field(Single value) {
  float temporary = value.value();
  char text[kFieldWidth];
  formatNumber(temporary, text);
  emitField(value.value(), std::string_view(text, kFieldWidth));
}

void Report::fieldRoundingInPlace(float& stored) {
  const float value = stored;
  char text[kFieldWidth];
  formatNumber(stored, text);
  emitField(value, std::string_view(text, kFieldWidth));
}

void Report::emitField(float value, std::string_view text) {
  if (!renderings_.empty()) {
    placeNextField(record_.place);
    record_.value = value;
    record_.text.assign(text);
    record_.line = line_;
    record_.offset = column_;
    for (ReportRendering* rendering : renderings_) rendering->field(record_);
  }
  if (keepBytes_) {
    buffer_.append(text);
    if (file_ && buffer_.size() >= kFlushSize) flushBuffer();
  }
  column_ += static_cast<int>(text.size());
  ++fieldIndex_;
}

void Report::rule(std::string_view character, int count) {
  if (keepBytes_) {
    const std::string encoded = isAscii(character) ? std::string(character) : toBig5(character);
    for (int i = 0; i < count; ++i) buffer_ += encoded;
    if (file_ && buffer_.size() >= kFlushSize) flushBuffer();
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

void Report::flushBuffer() {
  if (!file_) return;
  if (!file_->append(buffer_)) {
    buffer_.clear();
    file_.reset();  // abandoned by the failed write
    endRun(RunTimeError::pathOrFileAccess);
  }
  written_ += static_cast<long long>(buffer_.size());
  buffer_.clear();
}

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
