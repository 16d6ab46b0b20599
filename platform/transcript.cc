#include "platform/transcript.h"

namespace zelvant {

void TranscriptOutput::append(std::string_view text) {
  buffer_ += text;
  if (buffer_.size() >= kBufferBytes) writeOut();
}

void TranscriptOutput::writeOut() {
  lastRow_ = -1;
  if (buffer_.empty()) return;
  out_(buffer_);
  buffer_.clear();
}

void TranscriptOutput::rowEnding(const Screen& screen) {
  if (screenOnly_ && written_.empty()) {
    pending_ = false;
    return;
  }
  const std::string text = screen.trimmedRowText(screen.row());
  if (written_.empty() && screen.row() == lastRow_ && text.size() > lastText_.size() &&
      text.starts_with(lastText_) && buffer_.size() == lastStart_ + lastText_.size() + 1) {
    buffer_.resize(lastStart_);
    append(text);
  } else if (written_.empty()) {
    lastStart_ = buffer_.size();
    append(text);
  } else if (text.starts_with(written_)) {
    append(std::string_view(text).substr(written_.size()));
  } else {
    append("\n");
    append(text);
  }
  append("\n");
  written_.clear();
  pending_ = false;
  // Only a line written whole from the buffer's end can be replaced.
  if (!text.empty() && buffer_.size() == lastStart_ + text.size() + 1 &&
      buffer_.ends_with(text + "\n")) {
    lastRow_ = screen.row();
    lastText_ = text;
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
  append(text);
  append("\n");
}

void TranscriptOutput::awaitingInput(const Screen& screen) {
  if (pending_) {
    const std::string text = screen.trimmedRowText(screen.row());
    if (text.starts_with(written_)) {
      append(std::string_view(text).substr(written_.size()));
      written_ = text;
    }
  }
  writeOut();
}

void TranscriptOutput::endingMessage(std::string_view text) {
  writeOut();  // the transcript so far comes first where both streams meet
  if (err_) err_(std::string(text) + "\n");
}

void TranscriptOutput::finish(const Screen& screen) {
  moving(screen, 0);
  writeOut();
}

}  // namespace zelvant
