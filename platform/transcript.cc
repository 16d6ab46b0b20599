#include "platform/transcript.h"

namespace zelvant {

void TranscriptOutput::append(std::string_view text) {
  buffer_ += text;
  if (buffer_.size() >= kBufferBytes) writeOut();
}

void TranscriptOutput::writeOut() {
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
  if (written_.empty()) {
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
}

void TranscriptOutput::moving(const Screen& screen, int toRow) {
  if (pending_ && toRow != screen.row()) rowEnding(screen);
  if (toRow != screen.row()) written_.clear();
}

void TranscriptOutput::transcriptLine(const Screen& screen, std::string_view text) {
  if (pending_ || !written_.empty()) rowEnding(screen);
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
