#include "platform/transcript.h"

namespace zelvant {

void TranscriptOutput::append(std::string_view text) {
  buffer_ += text;
  if (buffer_.size() >= kBufferBytes) writeOut();
}

void TranscriptOutput::appendLine(std::string_view text) {
  buffer_ += text;
  buffer_ += '\n';
  if (buffer_.size() >= kBufferBytes) writeOut();
}

void TranscriptOutput::writeOut() {
  lastRow_ = -1;
  if (buffer_.empty()) return;
  out_(buffer_);
  buffer_.clear();
}

void TranscriptOutput::rowEnding(const Screen& screen) {
  if (replyEchoed_) {  // the prompt is out; the reply and its end are on the terminal
    written_.clear();
    pending_ = false;
    lastRow_ = -1;
    return;
  }
  if (screenOnly_ && written_.empty()) {
    pending_ = false;
    return;
  }
  const std::string_view text = screen.trimmedRowView(screen.row());
  // The last line is still the buffer's end, on the same row of the same
  // screen (not scrolled since), and this row's text continues it.
  const bool lastContinued =
      written_.empty() && screen.row() == lastRow_ && screen.scrollCount() == lastScrolls_ &&
      text.size() > lastLength_ && buffer_.size() == lastStart_ + lastLength_ + 1 &&
      text.starts_with(std::string_view(buffer_).substr(lastStart_, lastLength_));
  if (lastContinued) {
    buffer_.resize(lastStart_);
    appendLine(text);
  } else if (written_.empty()) {
    lastStart_ = buffer_.size();
    appendLine(text);
  } else if (text.starts_with(written_)) {
    appendLine(text.substr(written_.size()));
  } else {
    append("\n");
    appendLine(text);
  }
  written_.clear();
  pending_ = false;
  // Only a line written whole from the buffer's end can be replaced.
  if (!text.empty() && buffer_.size() == lastStart_ + text.size() + 1 &&
      std::string_view(buffer_).substr(lastStart_, text.size()) == text) {
    lastRow_ = screen.row();
    lastScrolls_ = screen.scrollCount();
    lastLength_ = text.size();
  } else {
    lastRow_ = -1;
  }
}

void TranscriptOutput::moving(const Screen& screen, int toRow) {
  if (pending_ && toRow != screen.row()) rowEnding(screen);
  if (toRow != screen.row()) written_.clear();
}

void TranscriptOutput::transcriptLine(const Screen& screen, std::string_view text) {
  if (pending_ || !written_.empty()) rowEnding(screen);
  lastRow_ = -1;
  appendLine(text);
}

void TranscriptOutput::awaitingInput(const Screen& screen) {
  if (pending_) {
    const std::string_view text = screen.trimmedRowView(screen.row());
    if (text.starts_with(written_)) {
      append(text.substr(written_.size()));
      written_ = text;
    }
  }
  writeOut();
}

void TranscriptOutput::endingMessage(std::string_view text) {
  writeOut();  // the transcript so far comes first where both streams meet
  if (err_) {
    std::string line(text);
    line += '\n';
    err_(line);
  }
}

void TranscriptOutput::finish(const Screen& screen) {
  moving(screen, 0);
  writeOut();
}

}  // namespace zelvant
