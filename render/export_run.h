// The export of runs as records: for each run the data file, the kind of
// analysis and the input records as loaded, then every printed field with its
// place as the report writer produces it, then the fault that ended the run,
// if one did. An export writer is a rendering of the report that writes its
// format (CSV, JSON) as the fields come.
#ifndef ZELVANT_RENDER_EXPORT_RUN_H_
#define ZELVANT_RENDER_EXPORT_RUN_H_

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/field_place.h"
#include "engine/number_formatter.h"
#include "engine/report_rendering.h"
#include "render/shortest_text.h"

namespace zelvant {

// What is known of a run before its report is written.
struct ExportRunStart {
  std::string dataFile;       // as given on the command line
  std::string_view analysis;  // "directional", "non-directional", "correlations"
  // The names of the loaded cells: "m1", "m2", "s1", "s2", "n1", "n2" (a five-item
  // record gives s1 = s2 = s) or "r", "n1", "n2".
  std::vector<std::string_view> inputColumns;
  int studies = 0;  // the studies loaded
  // Their cells as loaded, study by study: inputColumns.size() for each (a
  // rendering that shows no cells may be given none; the exports write the
  // whole studies there are cells for).
  std::vector<float> input;
  // A data file with a header row: each study's label (none when the table
  // has no label column) and its line in the file; both empty for the
  // legacy number lines, whose exports stay as they were.
  std::vector<std::string> labels;
  std::vector<std::size_t> lines;
};

// The fault that ended a run.
struct ExportFault {
  std::string message;  // the system's message ("除數為 0")
  // Where the field being computed would have stood; none when the run ended
  // outside a table.
  std::optional<FieldPlace> place;
  int line = 0;    // the report line where the report ends
  int offset = 0;  // and its column (as FieldRecord::offset)
};

// Receives the bytes of an export in pieces of about 1 MiB, in order.
using ExportSink = std::function<void(std::string_view)>;

class ExportWriter : public ReportRendering {
 public:
  explicit ExportWriter(ExportSink sink)
      : sink_(std::move(sink)),
        bytes_(std::make_unique_for_overwrite<char[]>(kFirstCapacity)),
        capacity_(kFirstCapacity) {}
  // A writer that keeps its output itself and uses none of the helpers below.
  ExportWriter() = default;
  // Each run: startRun, the report's pieces, endRun. finish() once at the
  // end, which hands the rest of the bytes to the sink.
  virtual void startRun(const ExportRunStart& start) = 0;
  virtual void endRun(const std::optional<ExportFault>& fault) = 0;
  virtual void finish() = 0;

 protected:
  // Room for `n` bytes at the end of the pending ones (a record longer than
  // the buffer's room makes the buffer larger); used(end) keeps what was
  // written up to `end`.
  char* room(std::size_t n) {
    if (size_ + n > capacity_) makeRoom(n);
    return bytes_.get() + size_;
  }
  void used(const char* end) { size_ = static_cast<std::size_t>(end - bytes_.get()); }
  // Copies `text` to `at` and returns its end.
  static char* put(char* at, std::string_view text) {
    if (!text.empty()) std::memcpy(at, text.data(), text.size());  // its data may be null
    return at + text.size();
  }
  // A printed field's text: its 11 characters with a copy of fixed size.
  static char* putFieldText(char* at, std::string_view text) {
    if (text.size() != static_cast<std::size_t>(kFieldWidth)) return put(at, text);
    std::memcpy(at, text.data(), static_cast<std::size_t>(kFieldWidth));
    return at + kFieldWidth;
  }
  void append(std::string_view text) { used(put(room(text.size()), text)); }
  void append(char c) { append(std::string_view(&c, 1)); }
  // The number's text (a float: its shortest text that reads back the same).
  void appendNumber(int value) {
    char* at = room(16);
    used(std::to_chars(at, at + 16, value).ptr);
  }
  void appendNumber(float value) { used(writeShortestText(room(kShortestTextRoom), value)); }
  // After each record: hands the bytes so far to the sink when they are many.
  void flushIfFull() {
    if (size_ >= kPieceBytes) flush();
  }
  void flush() {
    if (size_ > 0) sink_(std::string_view(bytes_.get(), size_));
    size_ = 0;
  }

 private:
  // Pieces of 1 MiB: a file system takes fewer, larger writes at a lower
  // cost per byte than pieces of 64 KiB.
  static constexpr std::size_t kPieceBytes = 1024 * 1024;
  static constexpr std::size_t kFirstCapacity = kPieceBytes + 4096;
  void makeRoom(std::size_t n) {
    flush();
    if (n > capacity_) {
      bytes_ = std::make_unique_for_overwrite<char[]>(n);
      capacity_ = n;
    }
  }
  ExportSink sink_;
  // The bytes not yet handed over are the first size_ of the capacity_.
  std::unique_ptr<char[]> bytes_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

// A text that every record of a kind of place repeats (a place's members
// before or after its study), copied in fixed 16-byte steps rather than by a
// call: a text of up to 64 bytes (nearly every one) in four steps. It keeps
// padding after its end for the steps to read, and put() needs kSlack bytes
// of room beyond the text.
class RecordPiece {
 public:
  static constexpr std::size_t kSlack = 64;
  RecordPiece() : RecordPiece(std::string_view()) {}
  explicit RecordPiece(std::string_view text) : bytes_(text), size_(text.size()) {
    bytes_.resize(std::max(kShort, (size_ + kStep - 1) / kStep * kStep), '\0');
  }
  std::size_t size() const { return size_; }
  std::string_view text() const { return std::string_view(bytes_.data(), size_); }
  char* put(char* at) const {
    const char* from = bytes_.data();
    if (size_ <= kShort) {
      for (std::size_t i = 0; i < kShort; i += kStep) std::memcpy(at + i, from + i, kStep);
    } else {
      for (std::size_t i = 0; i < size_; i += kStep) std::memcpy(at + i, from + i, kStep);
    }
    return at + size_;
  }

 private:
  static constexpr std::size_t kStep = 16;
  static constexpr std::size_t kShort = 64;
  std::string bytes_;  // the text, then zeros up to a whole number of steps
  std::size_t size_ = 0;
};

// The text of a whole number that mostly repeats from one record to the
// next (a row's study, a line's number, a column's offset there): made again
// only when the number changes. put() copies it with a fixed-size copy,
// so it needs kRoom bytes of room.
class RepeatedNumberText {
 public:
  static constexpr std::size_t kRoom = 16;
  char* put(char* at, int value) {
    if (value != value_) {
      value_ = value;
      size_ = static_cast<std::size_t>(std::to_chars(text_, text_ + kRoom, value).ptr - text_);
    }
    std::memcpy(at, text_, kRoom);
    return at + size_;
  }

 private:
  int value_ = 0;
  char text_[kRoom] = {'0'};
  std::size_t size_ = 1;
};

}  // namespace zelvant

#endif  // ZELVANT_RENDER_EXPORT_RUN_H_
