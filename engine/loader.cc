#include "engine/loader.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/number_formatter.h"
#include "engine/run_time_error.h"

namespace zelvant {
namespace {

constexpr char kCtrlZ = '\x1A';

// The lines of the data: each ends at CR LF, at a lone CR or at a lone LF; the
// last may lack its line end. At most `maxLines` + 1 are kept: one more than
// a table can hold is enough to refuse the file, and the memory of the load
// stays bounded by the table, not by the count of line ends.
std::vector<std::string_view> splitLines(std::string_view data, std::size_t maxLines) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t pos = 0; pos < data.size(); ++pos) {
    const char c = data[pos];
    if (c != '\r' && c != '\n') continue;
    lines.push_back(data.substr(start, pos - start));
    if (lines.size() > maxLines) return lines;
    if (c == '\r' && pos + 1 < data.size() && data[pos + 1] == '\n') ++pos;
    start = pos + 1;
  }
  if (start < data.size()) lines.push_back(data.substr(start));
  return lines;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// An item of the stream and where it stands.
struct Item {
  std::string_view text;
  int line;      // 1-based
  int position;  // 1-based within its line
};

// Splits a line into its items. Blanks before and after an item are skipped;
// a comma after them belongs to the same separator, so "12 , 10" is two items
// and "12,,10" three. An empty line is one empty item.
template <typename Visit>
int forEachItem(std::string_view line, Visit visit) {
  int count = 0;
  std::size_t pos = 0;
  for (;;) {
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && line[pos] != ',' && !isBlank(line[pos])) ++pos;
    visit(line.substr(start, pos - start), ++count);
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    if (pos >= line.size()) return count;
    if (line[pos] == ',') ++pos;
  }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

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

bool isBlankLine(std::string_view line) {
  for (char c : line) {
    if (!isBlank(c)) return false;
  }
  return true;
}

// Rejects the file at the first line whose item count is not the record
// width, naming the line and its count; returns when every line holds one
// record.
void rejectFirstLineOffWidth(Console& console, const std::vector<int>& itemsOfLine, int width) {
  for (std::size_t l = 0; l < itemsOfLine.size(); ++l) {
    if (itemsOfLine[l] != width) {
      reject(console, "第" + std::to_string(l + 1) + "筆資料有" + std::to_string(itemsOfLine[l]) +
                          "項,應是" + std::to_string(width) + "項");
    }
  }
}

// The item's value, straight to the nearest single. Ends the load on an item
// that is not a number or beyond the single range.
float itemValue(const Item& item, Console& console) {
  if (item.text.empty()) return 0.0f;
  if (!isDecimalNumber(item.text)) {
    reject(console, "第" + std::to_string(item.line) + "筆資料的第" +
                        std::to_string(item.position) + "項不是數字");
  }
  // Both readings round correctly to the nearest single; the quick one
  // leaves a leading "+" and values beyond the single range to the C library.
  float value = 0.0f;
  const char* const end = item.text.data() + item.text.size();
  const auto quick = std::from_chars(item.text.data(), end, value);
  if (quick.ec != std::errc() || quick.ptr != end) {
    const std::string text(item.text);
    value = std::strtof(text.c_str(), nullptr);
  }
  if (std::isinf(value)) endRun(RunTimeError::overflow);
  return value;
}

// Echoes a value in the number form of the screen (its number text and one
// trailing blank) followed by one more blank.
void echoValue(float v, Console& console) {
  char text[kNumberTextMaxLength + 2];
  const int length =
      writeNumberText(v, std::span<char, kNumberTextMaxLength>(text, kNumberTextMaxLength));
  text[length] = ' ';
  text[length + 1] = ' ';
  console.write(std::string_view(text, static_cast<std::size_t>(length) + 2));
}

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
  const std::vector<std::string_view> lines =
      splitLines(data, static_cast<std::size_t>(StudyTable::kCapacity));

  // First line: its commas give the record width.
  if (lines.empty()) endRun(RunTimeError::noMoreData);
  int commas = 0;
  if (lines.front().empty()) {
    console.writeLine("資料檔格式有誤");
  } else {
    for (char c : lines.front()) commas += c == ',' ? 1 : 0;
  }

  // Every line is a study, an empty one too.
  if (lines.size() > static_cast<std::size_t>(StudyTable::kCapacity)) {
    endRun(RunTimeError::subscriptOutOfRange);
  }
  const int k = static_cast<int>(lines.size());
  // Both flags start as a program starts (rosenthalForm rhi, hunterSchmidtForm rci).
  auto analysis = std::make_unique<Analysis>(config, StudyTable(k), speaker);
  Analysis& a = *analysis;

  const bool correlation = config.layout == RecordLayout::correlation;
  if (correlation ? commas != 2 : commas != 4 && commas != 5) {
    reject(console, correlation ? "每筆資料應是3項" : "每筆資料非5項就是6項");
  }
  const int width = commas + 1;

  // The stream of items, as far as the table needs it, and each line's count.
  const std::size_t needed = static_cast<std::size_t>(k) * static_cast<std::size_t>(width);
  std::vector<Item> items;
  items.reserve(needed);
  std::vector<int> itemsOfLine(lines.size());
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const int count = forEachItem(lines[l], [&](std::string_view text, int position) {
      if (items.size() < needed) items.push_back(Item{text, static_cast<int>(l) + 1, position});
    });
    // A blank line reads as one empty item but holds no item of a record.
    itemsOfLine[l] = isBlankLine(lines[l]) ? 0 : count;
  }

  std::size_t next = 0;
  for (int i = 1; i <= k; ++i) {
    echoValue(static_cast<float>(i), console);
    for (int j = 1; j <= 6; ++j) {
      if (correlation && j <= 3) continue;  // columns 1 to 3 stay 0
      if (!correlation && j == 4 && width == 5) {
        a.table.cell(i, 4) = a.table.cell(i, 3);  // one SD serves both groups
        continue;
      }
      // Items that run out before the table is full: a line is short or blank.
      if (next >= items.size()) {
        rejectFirstLineOffWidth(console, itemsOfLine, width);
        endRun(RunTimeError::noMoreData);  // not reached: a short line is always found
      }
      a.table.cell(i, j) = itemValue(items[next++], console);
      echoValue(a.table.cell(i, j), console);
    }
    console.endLine();
    a.sumN1 = (Single(a.table.cell(i, Column::n1)) + Single(a.sumN1)).value();
    a.sumN2 = (Single(a.table.cell(i, Column::n2)) + Single(a.sumN2)).value();
  }

  // Items read across line ends would shift every later row: each line must
  // have held exactly one record.
  rejectFirstLineOffWidth(console, itemsOfLine, width);
  return analysis;
}

}  // namespace zelvant
