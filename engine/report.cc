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

Report::~Report() { abandon(); }

void Report::write(std::string_view text) {
  if (isAscii(text)) {
    buffer_ += text;
  } else {
    buffer_ += toBig5(text);
  }
  if (file_ && buffer_.size() >= kFlushSize) flushBuffer();
}

void Report::field(Single value) {
  float temporary = value.value();
  char text[kFieldWidth];
  formatNumber(temporary, text);
  buffer_.append(text, kFieldWidth);
  if (file_ && buffer_.size() >= kFlushSize) flushBuffer();
}

void Report::rule(std::string_view character, int count) {
  const std::string encoded = isAscii(character) ? std::string(character) : toBig5(character);
  for (int i = 0; i < count; ++i) buffer_ += encoded;
  if (file_ && buffer_.size() >= kFlushSize) flushBuffer();
}

void Report::endLine() { write("\r\n"); }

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
