#include "engine/loader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/number_formatter.h"
#include "engine/run_time_error.h"

namespace zelvant {
namespace {

constexpr char kCtrlZ = '\x1A';

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// What ends an item besides the end of the data.
bool endsItem(char c) { return c == ',' || isBlank(c) || isLineEnd(c); }

// A decimal number: an optional sign, digits with an optional point (".5" and
// "5." included), an optional exponent of E or e, a sign and digits.
bool isDecimalNumber(std::string_view text) {
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  std::size_t digits = 0;
  while (pos < text.size() && isDigit(text[pos])) ++pos, ++digits;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && isDigit(text[pos])) ++pos, ++digits;
  }
  if (digits == 0) return false;
  if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    std::size_t exponentDigits = 0;
    while (pos < text.size() && isDigit(text[pos])) ++pos, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return pos == text.size();
}

[[noreturn]] void reject(Console& console, const std::string& message) {
  console.writeEndingMessage(message);
  throw ProgramEnd{1};
}

enum class ItemRead { value, notNumber, overflow };

// Reads the item that starts at `p` (its leading blanks skipped) and sets
// `end` to where it ends: at a comma, a blank, a line end or `last`. An empty
// item reads as 0; a number goes straight to the nearest single.
ItemRead readItem(const char* p, const char* last, const char*& end, float& value) {
  end = p;
  while (end != last && !endsItem(*end)) ++end;
  if (end == p) {
    value = 0.0f;
    return ItemRead::value;
  }
  // The common item, digits with a point and an exponent perhaps, is read
  // in one go; the quick reading rounds correctly to the nearest single.
  const char lead = *p == '-' && p + 1 != end ? p[1] : *p;
  if (isDigit(lead) || lead == '.') {
    const auto quick = std::from_chars(p, end, value);
    if (quick.ec == std::errc() && quick.ptr == end) return ItemRead::value;
  }
  const std::string_view text(p, static_cast<std::size_t>(end - p));
  value = 0.0f;
  if (!isDecimalNumber(text)) return ItemRead::notNumber;
  // A leading "+", or a value beyond the single range: the C library reads it.
  const auto quick = std::from_chars(text.data(), end, value);
  if (quick.ec != std::errc() || quick.ptr != end) {
    const std::string copy(text);
    value = std::strtof(copy.c_str(), nullptr);
  }
  return std::isinf(value) ? ItemRead::overflow : ItemRead::value;
}

// The items of the data as one stream, read in one pass over its bytes.
// Items are split as the loader's header says; a blank line reads as one
// empty item but holds no item of a record.
struct ItemStream {
  // The values of the items in order, at most as many as asked for, and up to
  // the first item that cannot be read (`failure`).
  std::vector<float> values;
  std::size_t items = 0;  // the items of the data, every one counted
  struct Failure {
    std::size_t index;  // 0-based in the stream
    int line;           // 1-based
    int position;       // 1-based within its line
    ItemRead read;
  };
  std::optional<Failure> failure;
  // The lines: each ends at CR LF, at a lone CR or at a lone LF; the last may
  // lack its line end. Counted up to one more than `maxLines`: enough to
  // refuse the file.
  int lines = 0;
  // The first line whose items are not `width`, and its count of items.
  struct OffWidth {
    int line;
    int items;
  };
  std::optional<OffWidth> offWidth;
};

ItemStream readItems(std::string_view data, int width, std::size_t maxValues, int maxLines) {
  ItemStream stream;
  // Each item but the last ends at a byte of its own.
  stream.values.reserve(std::min(maxValues, data.size() + 1));
  const char* p = data.data();
  const char* const last = p + data.size();
  while (p != last) {
    const int line = ++stream.lines;
    int count = 0;
    bool firstEmpty = false;
    for (;;) {
      while (p != last && isBlank(*p)) ++p;
      const char* end = p;
      ++count;
      if (stream.failure || stream.values.size() >= maxValues) {
        while (end != last && !endsItem(*end)) ++end;
      } else {
        float value = 0.0f;
        const ItemRead read = readItem(p, last, end, value);
        if (read == ItemRead::value) {
          stream.values.push_back(value);
        } else {
          stream.failure = ItemStream::Failure{stream.items, line, count, read};
        }
      }
      if (count == 1) firstEmpty = end == p;
      ++stream.items;
      p = end;
      while (p != last && isBlank(*p)) ++p;
      if (p == last || isLineEnd(*p)) break;
      if (*p == ',') ++p;  // blanks around a comma belong to it
    }
    const int items = count == 1 && firstEmpty ? 0 : count;
    if (items != width && !stream.offWidth) stream.offWidth = ItemStream::OffWidth{line, items};
    if (stream.lines > maxLines || p == last) break;
    if (*p == '\r' && p + 1 != last && p[1] == '\n') ++p;
    ++p;
  }
  return stream;
}

// Rejects the file at the first line whose item count is not the record
// width, naming the line and its count; returns when every line holds one
// record.
void rejectFirstLineOffWidth(Console& console, const ItemStream& stream, int width) {
  if (!stream.offWidth) return;
  reject(console, "第" + std::to_string(stream.offWidth->line) + "筆資料有" +
                      std::to_string(stream.offWidth->items) + "項,應是" + std::to_string(width) +
                      "項");
}

// The echo of one study: each value in the number form of the screen (its
// number text and one trailing blank) followed by one more blank.
class EchoLine {
 public:
  void add(float v) {
    size_ += static_cast<std::size_t>(writeNumberText(
        v, std::span<char, kNumberTextMaxLength>(text_.data() + size_, kNumberTextMaxLength)));
    text_[size_++] = ' ';
    text_[size_++] = ' ';
  }
  std::string_view text() const { return {text_.data(), size_}; }
  void clear() { size_ = 0; }

 private:
  // The study's number and at most six values.
  std::array<char, std::size_t{7} * (kNumberTextMaxLength + 2)> text_;
  std::size_t size_ = 0;
};

}  // namespace

std::unique_ptr<Analysis> loadStudyTable(const ProgramConfig& config, FileSystem& files,
                                         const std::string& fileName, Console& console,
                                         Speaker& speaker) {
  const FileRead file = files.readFile(fileName, kMaxDataFileBytes);
  switch (file.status) {
    case FileRead::Status::ok:
      break;
    case FileRead::Status::notFound:
      endRun(RunTimeError::fileNotFound);
    case FileRead::Status::notReadable:
      endRun(RunTimeError::pathOrFileAccess);
    case FileRead::Status::tooLarge:
      reject(console, "資料檔太大,無法讀取");
  }
  return loadStudyTableFromBytes(config, file.bytes, console, speaker);
}

std::unique_ptr<Analysis> loadStudyTableFromBytes(const ProgramConfig& config,
                                                  std::string_view bytes, Console& console,
                                                  Speaker& speaker) {
  // The old end-of-file mark of stored files ends the data.
  const std::string_view data = bytes.substr(0, bytes.find(kCtrlZ));
  if (data.empty()) endRun(RunTimeError::noMoreData);

  // First line: its commas give the record width.
  const std::string_view firstLine = data.substr(0, data.find_first_of("\r\n"));
  if (firstLine.empty()) console.writeLine("資料檔格式有誤");
  const auto commas = static_cast<int>(std::count(firstLine.begin(), firstLine.end(), ','));
  const bool correlation = config.layout == RecordLayout::correlation;
  const bool widthKnown = correlation ? commas == 2 : commas == 4 || commas == 5;
  const int width = commas + 1;

  // Every line is a study, an empty one too. The values are read only for a
  // record width that a table takes, and at most for a full table.
  const ItemStream stream = readItems(
      data, width,
      widthKnown ? static_cast<std::size_t>(StudyTable::kCapacity) * static_cast<std::size_t>(width)
                 : 0,
      StudyTable::kCapacity);
  if (stream.lines > StudyTable::kCapacity) endRun(RunTimeError::subscriptOutOfRange);
  const int k = stream.lines;
  // Both flags start as a program starts (rosenthalForm rhi, hunterSchmidtForm rci).
  auto analysis = std::make_unique<Analysis>(config, StudyTable(k), speaker);
  Analysis& a = *analysis;
  if (!widthKnown) reject(console, correlation ? "每筆資料應是3項" : "每筆資料非5項就是6項");

  std::size_t next = 0;
  EchoLine echo;
  for (int i = 1; i <= k; ++i) {
    echo.clear();
    echo.add(static_cast<float>(i));
    for (int j = 1; j <= 6; ++j) {
      if (correlation && j <= 3) continue;  // columns 1 to 3 stay 0
      if (!correlation && j == 4 && width == 5) {
        a.table.cell(i, 4) = a.table.cell(i, 3);  // one SD serves both groups
        continue;
      }
      // Items that run out before the table is full: a line is short or blank.
      if (next >= stream.items) {
        console.write(echo.text());
        rejectFirstLineOffWidth(console, stream, width);
        endRun(RunTimeError::noMoreData);  // not reached: a short line is always found
      }
      if (stream.failure && stream.failure->index == next) {
        console.write(echo.text());
        if (stream.failure->read == ItemRead::overflow) endRun(RunTimeError::overflow);
        reject(console, "第" + std::to_string(stream.failure->line) + "筆資料的第" +
                            std::to_string(stream.failure->position) + "項不是數字");
      }
      a.table.cell(i, j) = stream.values[next++];
      echo.add(a.table.cell(i, j));
    }
    console.writeLine(echo.text());
    a.sumN1 = (Single(a.table.cell(i, Column::n1)) + Single(a.sumN1)).value();
    a.sumN2 = (Single(a.table.cell(i, Column::n2)) + Single(a.sumN2)).value();
  }

  // Items read across line ends would shift every later row: each line must
  // have held exactly one record.
  rejectFirstLineOffWidth(console, stream, width);
  return analysis;
}

}  // namespace zelvant
