// Where a writer's text goes: kept whole (the browser, the tests), or handed
// on in pieces of about a megabyte as it is written (the command, into its
// output file), so that the text of a million studies is never held whole
// beside the table it comes from.
#ifndef ZELVANT_ANALYZE_OUTPUT_SINK_H_
#define ZELVANT_ANALYZE_OUTPUT_SINK_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace analyze {

class OutputSink {
 public:
  // Takes a piece of the text; false when it could not be written (the
  // writer then stops: nothing more is handed on).
  using Write = std::function<bool(std::string_view)>;

  // Keeps the whole text (whole()).
  OutputSink() = default;
  // Hands the text on to `write`.
  explicit OutputSink(Write write) : write_(std::move(write)) {}

  // The text not yet handed on; writers append to it.
  std::string& text() { return text_; }
  // Room for `bytes` more when the text is kept whole (a regrowth of a large
  // text holds the old and the new at once).
  void reserve(std::size_t bytes) {
    if (!write_) text_.reserve(text_.size() + bytes);
  }
  // After each study: the text is handed on once it holds a megabyte.
  void step() {
    if (write_ && text_.size() >= kPiece) handOn();
  }
  // Hands on the rest. False when a write failed.
  bool finish() {
    if (write_ && !text_.empty()) handOn();
    return !failed_;
  }
  bool failed() const { return failed_; }
  // The whole text of a sink that keeps it.
  std::string& whole() { return text_; }

 private:
  static constexpr std::size_t kPiece = 1 << 20;
  void handOn() {
    if (!failed_ && !write_(text_)) failed_ = true;
    text_.clear();
  }

  Write write_;
  std::string text_;
  bool failed_ = false;
};

}  // namespace analyze

#endif  // ZELVANT_ANALYZE_OUTPUT_SINK_H_
