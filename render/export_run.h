// The export of runs as records: for each run the data file, the kind of
// analysis and the input records as loaded, then every printed field with its
// place as the report writer produces it, then the fault that ended the run,
// if one did. An export writer is a rendering of the report that writes its
// format (CSV, JSON) as the fields come.
#ifndef ZELVANT_RENDER_EXPORT_RUN_H_
#define ZELVANT_RENDER_EXPORT_RUN_H_

#include <charconv>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/field_place.h"
#include "engine/report_rendering.h"

namespace zelvant {

// What is known of a run before its report is written.
struct ExportRunStart {
  std::string dataFile;       // as given on the command line
  std::string_view analysis;  // "directional", "non-directional", "correlations"
  // The names of the loaded cells: "m1", "m2", "s1", "s2", "n1", "n2" (a five-item
  // record gives s1 = s2 = s) or "r", "n1", "n2".
  std::vector<std::string_view> inputColumns;
  std::vector<std::vector<float>> input;  // one record per study, as loaded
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

// Receives the bytes of an export in pieces of about 64 KiB, in order.
using ExportSink = std::function<void(std::string_view)>;

class ExportWriter : public ReportRendering {
 public:
  explicit ExportWriter(ExportSink sink)
      : sink_(std::move(sink)), bytes_(std::make_unique<char[]>(kCapacity)) {}
  // A writer that keeps its output itself and uses none of the helpers below.
  ExportWriter() = default;
  // Each run: startRun, the report's pieces, endRun. finish() once at the
  // end, which hands the rest of the bytes to the sink.
  virtual void startRun(const ExportRunStart& start) = 0;
  virtual void endRun(const std::optional<ExportFault>& fault) = 0;
  virtual void finish() = 0;

 protected:
  // At most this many bytes are written through room() at once.
  static constexpr std::size_t kRecordRoom = 4096;

  void append(std::string_view text) {
    if (text.empty()) return;  // its data may be null
    if (size_ + text.size() > kCapacity) flush();
    if (text.size() > kCapacity) {
      sink_(text);
      return;
    }
    std::memcpy(bytes_.get() + size_, text.data(), text.size());
    size_ += text.size();
  }
  void append(char c) { append(std::string_view(&c, 1)); }
  // The number's text (a float: its shortest text that reads back the same).
  void appendNumber(int value) {
    char* at = room(16);
    used(std::to_chars(at, at + 16, value).ptr);
  }
  void appendNumber(float value) {
    char* at = room(32);
    used(std::to_chars(at, at + 32, value).ptr);
  }
  // Room for `n` <= kRecordRoom bytes at the end of the pending ones; used(end)
  // keeps what was written up to `end`.
  char* room(std::size_t n) {
    if (size_ + n > kCapacity) flush();
    return bytes_.get() + size_;
  }
  void used(const char* end) { size_ = static_cast<std::size_t>(end - bytes_.get()); }
  // After each record: hands the bytes so far to the sink when they are many.
  void flushIfFull() {
    if (size_ >= kPieceBytes) flush();
  }
  void flush() {
    if (size_ > 0) sink_(std::string_view(bytes_.get(), size_));
    size_ = 0;
  }

 private:
  static constexpr std::size_t kPieceBytes = 64 * 1024;
  static constexpr std::size_t kCapacity = kPieceBytes + kRecordRoom;
  ExportSink sink_;
  std::unique_ptr<char[]> bytes_;  // the bytes not yet handed over
  std::size_t size_ = 0;
};

// The shortest decimal text that reads back to exactly `value` as a float
// ("0.1", "-2.5", "1e+07").
std::string shortestText(float value);
// Appends shortestText(value), or a whole number, to `out`.
void appendShortestText(std::string& out, float value);
void appendWholeNumber(std::string& out, int value);

}  // namespace zelvant

#endif  // ZELVANT_RENDER_EXPORT_RUN_H_
