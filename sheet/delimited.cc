#include "sheet/delimited.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace sheet {

namespace {

using detail::TableBuilder;

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// A tab that is the delimiter is not a blank; otherwise skipping blanks would swallow the empty
// cells of a tab-separated row.
bool isBlank(char c, char delimiter) { return c == ' ' || (c == '\t' && delimiter != '\t'); }

bool isContinuation(unsigned char c) { return (c & 0xC0U) == 0x80U; }

Error errorAt(ErrorCode code, std::size_t line, std::string detail = {}) {
  return Error{code, line, std::move(detail)};
}

// The line breaks in [first, last): CR LF, LF and a CR alone count once each.
std::size_t lineBreaks(const char* first, const char* last) {
  std::size_t count = 0;
  for (const char* p = first; p < last; ++p) {
    const bool lineFeed = *p == '\n';
    // In "a\r\nb\rc\n" the first CR is passed over because its LF counts, the second counts alone,
    // and the last LF makes three.
    const bool loneReturn = *p == '\r' && (p + 1 == last || p[1] != '\n');
    count += lineFeed || loneReturn ? 1U : 0U;
  }
  return count;
}

// A cursor over the buffer: p_ and line_ move forward together, so line() names the line of the
// next record only between calls of record. After a failed record the cursor stands somewhere
// inside it, and reading must stop.
class Parser {
 public:
  // `base` is where offsets are measured from, `begin` where reading starts; they differ by the
  // byte order mark. The quote is left out of the stop bytes, so a quote inside an unquoted cell
  // is ordinary text.
  Parser(char* base, char* begin, char* end, char delimiter)
      : base_(base), p_(begin), end_(end), delimiter_(delimiter) {
    stop_.fill(false);
    stop_[static_cast<unsigned char>(delimiter)] = true;
    stop_['\n'] = true;
    stop_['\r'] = true;
  }

  [[nodiscard]] bool atEnd() const { return p_ == end_; }
  [[nodiscard]] std::size_t line() const { return line_; }

  // Appends the cells of the next record to cells; false with error set when
  // the record cannot be read.
  bool record(std::vector<std::uint64_t>& cells, Error& error) {
    // One round per cell. A delimiter as the last byte of the file leads to one more round, which
    // adds an empty cell: "a," gives two cells, the same as "a,\n".
    for (;;) {
      while (p_ != end_ && isBlank(*p_, delimiter_)) ++p_;
      std::uint64_t cell = 0;
      if (p_ != end_ && *p_ == '"') {
        if (!quoted(cell, error)) return false;
      } else {
        char* start = p_;
        while (p_ != end_ && !stop_[static_cast<unsigned char>(*p_)]) ++p_;
        char* last = p_;
        while (last != start && isBlank(last[-1], delimiter_)) --last;
        if (!place(start, last, cell, error)) return false;
      }
      cells.push_back(cell);
      if (p_ == end_) return true;
      const char c = *p_++;
      if (c == delimiter_) continue;
      // CR LF is taken as one break; left behind, the LF would read as an extra empty record and
      // push line_ one too far.
      if (c == '\r' && p_ != end_ && *p_ == '\n') ++p_;
      ++line_;
      return true;
    }
  }

 private:
  // A quoted cell from its opening quote: doubled quotes become one, written
  // over the file's own bytes (the text only shrinks), and the blanks after
  // the closing quote are skipped.
  bool quoted(std::uint64_t& cell, Error& error) {
    // An unclosed quote runs to the end of the file, so the error names the line where the cell
    // opened.
    const std::size_t startLine = line_;
    char* start = ++p_;
    char* out = nullptr;  // where the text goes once a doubled quote moved it
    for (;;) {
      auto* quote = static_cast<char*>(std::memchr(p_, '"', static_cast<std::size_t>(end_ - p_)));
      if (quote == nullptr) {
        error = errorAt(ErrorCode::unclosedQuote, startLine);
        return false;
      }
      // A CR directly before the quote counts as a lone one, rightly, since the byte after it is
      // the quote and not an LF.
      line_ += lineBreaks(p_, quote);
      if (out != nullptr) {
        // Source and target may overlap, as `out` trails p_ by only one byte for each doubled
        // quote so far, hence memmove.
        std::memmove(out, p_, static_cast<std::size_t>(quote - p_));
        out += quote - p_;
      }
      if (quote + 1 != end_ && quote[1] == '"') {
        // For a""b" the first quote stays at index 1 and `out` becomes 2; the next round moves b
        // from 3 to 2, leaving a"b with `last` at 3.
        if (out == nullptr) out = quote;
        *out++ = '"';
        p_ = quote + 2;
        continue;
      }
      char* last = out != nullptr ? out : quote;
      p_ = quote + 1;
      while (p_ != end_ && isBlank(*p_, delimiter_)) ++p_;
      // After the closing quote and its blanks only a delimiter, a line break or the end of the
      // file may follow.
      if (p_ != end_ && !stop_[static_cast<unsigned char>(*p_)]) {
        error = errorAt(ErrorCode::textAfterQuote, line_);
        return false;
      }
      while (start != last && isBlank(*start, delimiter_)) ++start;
      while (last != start && isBlank(last[-1], delimiter_)) --last;
      // Blanks just inside the quotes were trimmed as well, so " x " in quotes gives the same text
      // as a bare x.
      return place(start, last, cell, error);
    }
  }

  // The place of [first, last) in the table's buffer (0 for an empty cell).
  bool place(const char* first, const char* last, std::uint64_t& cell, Error& error) const {
    const auto size = static_cast<std::size_t>(last - first);
    if (size > Table::maxCellSize) {
      error = errorAt(ErrorCode::tooLarge, line_);
      return false;
    }
    // 0 stands for an empty cell throughout: allEmpty, the trimming of the header and the padding
    // of short rows all depend on it.
    cell = size == 0 ? 0 : TableBuilder::place(static_cast<std::size_t>(first - base_), size);
    return true;
  }

  char* base_;
  char* p_;
  char* end_;
  char delimiter_;
  std::size_t line_ = 1;
  std::array<bool, 256> stop_{};
};

bool allEmpty(const std::uint64_t* first, const std::uint64_t* last) {
  for (; first != last; ++first) {
    if (*first != 0) return false;
  }
  return true;
}

std::size_t countNewlines(const char* first, const char* last) {
  std::size_t count = 0;
  while (first != last) {
    const void* hit = std::memchr(first, '\n', static_cast<std::size_t>(last - first));
    if (hit == nullptr) break;
    ++count;
    first = static_cast<const char*>(hit) + 1;
  }
  return count;
}

// The first line that holds more than blanks, up to its end outside quotes.
std::string_view firstRecordText(std::string_view text) {
  std::size_t start = 0;
  for (;;) {
    std::size_t p = start;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    if (p < text.size() && (text[p] == '\n' || text[p] == '\r')) {
      start = p + 1;
      continue;
    }
    break;
  }
  bool inQuotes = false;
  std::size_t p = start;
  for (; p < text.size(); ++p) {
    const char c = text[p];
    // A doubled quote flips the state twice, so it leaves the scan inside the quoted cell, and
    // line breaks in a quoted header do not end the text.
    if (c == '"') inQuotes = !inQuotes;
    if (!inQuotes && (c == '\n' || c == '\r')) break;
  }
  return text.substr(start, p - start);
}

ReadResult readOwned(std::shared_ptr<std::string> owned, const ReadOptions& options) {
  ReadResult result;
  std::string& text = *owned;
  std::string_view bytes(text);
  if (bytes.substr(0, byteOrderMark.size()) == byteOrderMark)
    bytes.remove_prefix(byteOrderMark.size());
  if (std::uint64_t{text.size()} >= Table::maxStorage) {  // never on a 32-bit build
    result.error = errorAt(ErrorCode::tooLarge, 0);
    return result;
  }
  if (const std::size_t bad = firstInvalidUtf8(bytes); bad != std::string_view::npos) {
    result.error = errorAt(ErrorCode::notUtf8, lineOfOffset(bytes, bad));
    return result;
  }
  // An option of 0 means "not given". The decimal default follows the delimiter: a comma with ';',
  // else a point. A comma given as decimal with a comma as delimiter is rejected below, since 1,5
  // could not be told from two cells.
  const char delimiter =
      options.delimiter != 0 ? options.delimiter : detectDelimiter(firstRecordText(bytes));
  const char decimal = options.decimal != 0 ? options.decimal : (delimiter == ';' ? ',' : '.');
  if (delimiter == '"' || delimiter == '\n' || delimiter == '\r' || delimiter == ' ' ||
      delimiter == decimal || (decimal != '.' && decimal != ',')) {
    result.error = errorAt(ErrorCode::badOptions, 0, std::string{delimiter} + std::string{decimal});
    return result;
  }

  Table& table = result.table;
  TableBuilder::setFormat(table, delimiter, decimal);
  char* const base = text.data();
  char* const end = base + text.size();
  // The parser starts past a byte order mark, but offsets count from the start of the whole
  // string, because that is the storage the table receives.
  Parser parser(base, base + (text.size() - bytes.size()), end, delimiter);
  auto& headers = TableBuilder::headers(table);
  auto& cells = TableBuilder::cells(table);
  auto& lines = TableBuilder::lines(table);
  Error error;

  // The header: the first record with a filled cell, without trailing empty cells.
  while (headers.empty()) {
    if (parser.atEnd()) {
      result.error = errorAt(ErrorCode::empty, 0);
      return result;
    }
    // Taken before the call, since record moves the line on; a record with line breaks inside
    // quotes is thus known by its first line.
    const std::size_t line = parser.line();
    if (!parser.record(headers, error)) {
      result.error = std::move(error);
      return result;
    }
    while (!headers.empty() && headers.back() == 0) headers.pop_back();
    TableBuilder::setHeaderLine(table, line);
  }
  // Only trailing empty header cells were dropped, so "a,,b,," gives three columns, the middle one
  // without a name.
  const std::size_t columns = headers.size();
  // Only a reservation: line breaks inside quotes make it too large, and a file with lone CRs
  // makes it too small, in which case the vectors grow as usual.
  const std::size_t rowsAtMost = countNewlines(base, end) + 1;
  cells.reserve(rowsAtMost * columns);
  lines.reserve(rowsAtMost);

  while (!parser.atEnd()) {
    const std::size_t line = parser.line();
    const std::size_t first = cells.size();
    if (!parser.record(cells, error)) {
      result.error = std::move(error);
      return result;
    }
    const std::size_t count = cells.size() - first;
    if (count > columns) {
      if (!allEmpty(cells.data() + first + columns, cells.data() + cells.size())) {
        // The count reaches up to the last filled cell: with three columns, "1,2,3,,5," has six
        // cells and reports "5/3". The loop stops because a filled cell beyond the columns was
        // just found.
        std::size_t filled = count;
        while (cells[first + filled - 1] == 0) --filled;
        result.error = errorAt(ErrorCode::tooManyCells, line,
                               std::to_string(filled) + "/" + std::to_string(columns));
        return result;
      }
      cells.resize(first + columns);
    } else if (count < columns) {
      // Short rows are padded with 0, that is, with empty cells.
      cells.resize(first + columns);
    }
    if (allEmpty(cells.data() + first, cells.data() + cells.size())) {
      cells.resize(first);
      continue;
    }
    // Reached only for kept rows, so `cells` holds exactly `columns` entries for each entry of
    // `lines`; a dropped row leaves neither.
    lines.push_back(line);
  }
  // Rows of empty cells and padding may leave room unused.
  if (cells.capacity() - cells.size() > cells.size() / 4) cells.shrink_to_fit();
  // The string object itself does not move, only its shared pointer does. The error returns above
  // come before this step, so a failed result may hold headers and cells without their storage.
  TableBuilder::setStorage(table, std::move(owned));
  return result;
}

ReadResult outOfMemory() {
  ReadResult result;
  result.error = errorAt(ErrorCode::outOfMemory, 0);
  return result;
}

}  // namespace

char detectDelimiter(std::string_view headerLine) {
  std::size_t tabs = 0;
  std::size_t semicolons = 0;
  std::size_t commas = 0;
  bool inQuotes = false;
  for (const char c : headerLine) {
    if (c == '"') inQuotes = !inQuotes;
    if (inQuotes) continue;
    tabs += c == '\t' ? 1U : 0U;
    semicolons += c == ';' ? 1U : 0U;
    commas += c == ',' ? 1U : 0U;
  }
  // Ties go to the tab, then to the semicolon: "a;b,c" gives ';'. A header with none of the three,
  // such as a single column, gives ','.
  if (tabs != 0 && tabs >= semicolons && tabs >= commas) return '\t';
  if (semicolons != 0 && semicolons >= commas) return ';';
  return ',';
}

// Returns the offset of the first byte of the bad character, not of the byte within it that broke
// the rule, or npos when all is valid.
std::size_t firstInvalidUtf8(std::string_view bytes) {
  const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    // Eight ASCII bytes at a time.
    while (i + 8 <= size) {
      std::uint64_t word = 0;
      std::memcpy(&word, data + i, 8);
      // A set high bit means a byte that is not ASCII; the steps below then go one character at a
      // time before words are tried again.
      if ((word & 0x8080808080808080ULL) != 0) break;
      i += 8;
    }
    if (i == size) break;
    const unsigned char c = data[i];
    if (c < 0x80U) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80U;
    unsigned char high = 0xBFU;
    // 0xC0 and 0xC1 could only start overlong forms. The narrowed second byte bars overlong forms
    // after 0xE0 and 0xF0, surrogates after 0xED, and code points above U+10FFFF after 0xF4.
    if (c >= 0xC2U && c <= 0xDFU) {
      length = 2;
    } else if (c >= 0xE0U && c <= 0xEFU) {
      length = 3;
      if (c == 0xE0U) low = 0xA0U;
      if (c == 0xEDU) high = 0x9FU;
    } else if (c >= 0xF0U && c <= 0xF4U) {
      length = 4;
      if (c == 0xF0U) low = 0x90U;
      if (c == 0xF4U) high = 0x8FU;
    } else {
      return i;
    }
    if (i + length > size) return i;
    if (data[i + 1] < low || data[i + 1] > high) return i;
    for (std::size_t k = 2; k < length; ++k) {
      if (!isContinuation(data[i + k])) return i;
    }
    i += length;
  }
  return std::string_view::npos;
}

std::size_t lineOfOffset(std::string_view bytes, std::size_t offset) {
  const char* first = bytes.data();
  std::size_t line = 1 + lineBreaks(first, first + offset);
  // A CR just before the offset whose LF follows ended no line yet.
  if (offset > 0 && offset < bytes.size() && bytes[offset - 1] == '\r' && bytes[offset] == '\n')
    --line;
  return line;
}

ReadResult readDelimited(std::string_view bytes, const ReadOptions& options) {
  try {
    // Parsing writes into the buffer, so it works on a copy and the caller's bytes stay unchanged.
    return readOwned(std::make_shared<std::string>(bytes), options);
  } catch (const std::bad_alloc&) {
    return outOfMemory();
  }
}

ReadResult readDelimitedInPlace(std::string bytes, const ReadOptions& options) {
  try {
    return readOwned(std::make_shared<std::string>(std::move(bytes)), options);
  } catch (const std::bad_alloc&) {
    return outOfMemory();
  }
}

}  // namespace sheet
