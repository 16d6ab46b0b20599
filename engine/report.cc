#include "engine/report.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/number_formatter.h"
#include "platform/big5.h"

namespace zelvant {
namespace {
constexpr std::size_t kFlushSize = 1 << 16;

// The report is written to a temporary file beside it and renamed into place
// when the run ends, so that a report being written never replaces a good one
// while the run goes on. A run ended by a signal removes its temporary file
// and leaves the old report as it was.
char pendingTemporary[4096];
std::atomic<bool> temporaryPending{false};

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// The handlers that were in place before ours (the console's, which restores
// the terminal): ours removes the temporary file and then hands over to them.
struct sigaction previousActions[std::size(kEndingSignals)];

extern "C" void removeTemporaryAndDie(int signalNumber) {
  if (temporaryPending.load()) ::unlink(pendingTemporary);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (kEndingSignals[i] != signalNumber) continue;
    const auto handler = previousActions[i].sa_handler;
    if (handler != SIG_DFL && handler != SIG_IGN && handler != nullptr) {
      handler(signalNumber);  // ends the run itself, as it would have alone
    }
  }
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

void guardTemporary(const std::string& temporary) {
  static const bool installed = [] {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      struct sigaction action {};
      action.sa_handler = removeTemporaryAndDie;
      sigemptyset(&action.sa_mask);
      ::sigaction(kEndingSignals[i], nullptr, &previousActions[i]);
      // A signal ignored by whoever started us stays ignored; a handler that
      // takes siginfo is not ours to chain, so it is left in place.
      if (previousActions[i].sa_handler == SIG_IGN) continue;
      if ((previousActions[i].sa_flags & SA_SIGINFO) != 0) continue;
      ::sigaction(kEndingSignals[i], &action, nullptr);
    }
    return true;
  }();
  (void)installed;
  temporaryPending.store(false);
  std::snprintf(pendingTemporary, sizeof pendingTemporary, "%s", temporary.c_str());
  temporaryPending.store(true);
}

}  // namespace

Report::Report() = default;

Report::Report(const std::string& path) : toFile_(true), path_(path) {
  if (path.size() + 32 >= sizeof pendingTemporary) endRun(RunTimeError::pathOrFileAccess);
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A report name that is a directory can never be replaced: refuse it before
  // anything is written.
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
    endRun(RunTimeError::pathOrFileAccess);
  }
  // The temporary name is the report's with a point before and the process id
  // after it; a report name too long for that gets a short temporary name.
  const auto create = [&](const std::string& stem, int attempt) {
    temporary_ = directory + "." + stem + "." + std::to_string(::getpid()) + "." +
                 std::to_string(attempt) + ".tmp";
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  };
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    create(name, attempt);
    if (fd_ < 0 && errno == ENAMETOOLONG) create("zelvant", attempt);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) endRun(RunTimeError::pathOrFileAccess);
  guardTemporary(temporary_);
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

void Report::field(Single value) {
  float temporary = value.value();
  char text[kFieldWidth];
  formatNumber(temporary, text);
  buffer_.append(text, kFieldWidth);
  if (toFile_ && buffer_.size() >= kFlushSize) flushBuffer();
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
      buffer_.clear();
      finish();
      endRun(RunTimeError::pathOrFileAccess);
    }
    done += static_cast<std::size_t>(n);
  }
  written_ += static_cast<long long>(buffer_.size());
  buffer_.clear();
}

bool Report::finish() {
  if (fd_ < 0) return true;
  bool ok = ::close(fd_) == 0;
  fd_ = -1;
  ok = ::rename(temporary_.c_str(), path_.c_str()) == 0 && ok;
  if (!ok) ::unlink(temporary_.c_str());
  temporaryPending.store(false);
  return ok;
}

void Report::close() {
  if (fd_ < 0) return;
  flushBuffer();
  if (!finish()) endRun(RunTimeError::pathOrFileAccess);
}

}  // namespace zelvant
