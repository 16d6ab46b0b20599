#include "engine/report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "engine/number_formatter.h"
#include "platform/big5.h"

namespace zelvant {
namespace {
constexpr std::size_t kFlushSize = 1 << 16;
}  // namespace

Report::Report() = default;

Report::Report(const std::string& path) : toFile_(true) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) endRun(RunTimeError::pathOrFileAccess);
}

Report::~Report() {
  if (fd_ >= 0) {
    try {
      close();
    } catch (const RunTimeFault&) {
      // The run is already ending; the first fault's message stands.
    }
  }
}

void Report::write(std::string_view text) {
  if (isAscii(text)) {
    buffer_ += text;
  } else {
    buffer_ += toBig5(text);
  }
  if (toFile_ && buffer_.size() >= kFlushSize) flushBuffer();
}

void Report::field(float& stored) { write(formatNumber(stored)); }

void Report::field(Single value) {
  float temporary = value.value();
  write(formatNumber(temporary));
}

void Report::rule(std::string_view character, int count) {
  const std::string encoded = isAscii(character) ? std::string(character) : toBig5(character);
  for (int i = 0; i < count; ++i) buffer_ += encoded;
  if (toFile_ && buffer_.size() >= kFlushSize) flushBuffer();
}

void Report::endLine() { write("\r\n"); }

void Report::flushBuffer() {
  if (fd_ < 0) return;
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd_);
      fd_ = -1;
      buffer_.clear();
      endRun(RunTimeError::pathOrFileAccess);
    }
    done += static_cast<std::size_t>(n);
  }
  written_ += static_cast<long long>(buffer_.size());
  buffer_.clear();
}

void Report::close() {
  if (fd_ < 0) return;
  flushBuffer();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) endRun(RunTimeError::pathOrFileAccess);
}

}  // namespace zelvant
