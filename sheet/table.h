#pragma once

// A table as a researcher keeps it: a header row and rows of cells, each row
// with the file line it starts on. The cells are trimmed texts kept flat: one
// buffer the table owns (for delimited text, the file's own bytes with quoted
// cells unescaped in place) and 8 bytes a cell giving its place there, so a
// million rows cost no allocation per cell. A cell is at most 16 MiB long and
// the buffer at most 1 TiB.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sheet {

struct ReadOptions {
  char delimiter = 0;  // ',', '\t' or ';'; 0 = detected from the header line
  char decimal = 0;    // '.' or ','; 0 = ',' with ';' as delimiter, else '.'
  std::string sheet;   // xlsx: the sheet's name; empty = the first sheet
};

enum class ErrorCode {
  none,
  empty,           // no header: the file is empty or holds only blank lines
  notUtf8,         // line: the first line holding a byte sequence that is not UTF-8
  unclosedQuote,   // line: where the quoted cell begins
  textAfterQuote,  // line: a quoted cell followed by more than blanks
  tooManyCells,    // line: a row with more filled cells than the header has; detail "cells/headers"
  tooLarge,        // line: a cell longer than 16 MiB (0: a file beyond 1 TiB)
  badOptions,      // detail: the delimiter and decimal chosen cannot be used together
  notXlsx,         // not a zip archive, or one without a workbook
  badXlsx,         // detail: the part that cannot be read
  noSheet,         // detail: the sheets of the workbook, one a line
  xlsxNotSupported,   // this build reads no xlsx (the cross build)
  unsupportedFormat,  // a binary spreadsheet of an older format
  outOfMemory,
};

struct Error {
  ErrorCode code = ErrorCode::none;
  std::size_t line = 0;  // 0 = not about a line
  std::string detail;
};

class Table;

namespace detail {
struct TableBuilder;
}

class Table {
 public:
  Table() = default;

  [[nodiscard]] std::size_t rowCount() const { return lines_.size(); }
  [[nodiscard]] std::size_t columnCount() const { return headers_.size(); }
  // An empty view for a row that ends before the column.
  [[nodiscard]] std::string_view cell(std::size_t row, std::size_t column) const {
    const std::uint64_t place = cells_[row * headers_.size() + column];
    return {storage_->data() + (place >> sizeBits), static_cast<std::size_t>(place & maxCellSize)};
  }
  // The file line the row starts on (the header's is 1 in a file that begins
  // with it; an xlsx row's is its row number in the sheet).
  [[nodiscard]] std::size_t line(std::size_t row) const { return lines_[row]; }
  [[nodiscard]] std::size_t headerLine() const { return headerLine_; }
  [[nodiscard]] std::string_view header(std::size_t column) const {
    return cellAt(headers_[column]);
  }
  // The first column whose header equals the name, ASCII letters compared
  // without case.
  [[nodiscard]] std::optional<std::size_t> findColumn(std::string_view name) const;
  [[nodiscard]] char delimiter() const { return delimiter_; }  // 0 for an xlsx sheet
  [[nodiscard]] char decimal() const { return decimal_; }

  static constexpr unsigned sizeBits = 24;
  static constexpr std::uint64_t maxCellSize = (std::uint64_t{1} << sizeBits) - 1;
  static constexpr std::uint64_t maxStorage = std::uint64_t{1} << (64 - sizeBits);

 private:
  friend struct detail::TableBuilder;
  [[nodiscard]] std::string_view cellAt(std::uint64_t place) const {
    return {storage_->data() + (place >> sizeBits), static_cast<std::size_t>(place & maxCellSize)};
  }

  std::shared_ptr<const std::string> storage_;  // shared by copies: never changed once read
  std::vector<std::uint64_t> headers_;
  std::vector<std::uint64_t> cells_;  // row after row, columnCount() each: offset << 24 | size
  std::vector<std::size_t> lines_;
  std::size_t headerLine_ = 0;
  char delimiter_ = 0;
  char decimal_ = '.';
};

struct ReadResult {
  Table table;
  Error error;
  [[nodiscard]] bool ok() const { return error.code == ErrorCode::none; }
};

namespace detail {
// How the readers fill a table.
struct TableBuilder {
  static void setStorage(Table& t, std::shared_ptr<const std::string> storage) {
    t.storage_ = std::move(storage);
  }
  static std::vector<std::uint64_t>& headers(Table& t) { return t.headers_; }
  static std::vector<std::uint64_t>& cells(Table& t) { return t.cells_; }
  // The place of size bytes at offset (both within the limits).
  static std::uint64_t place(std::size_t offset, std::size_t size) {
    return (static_cast<std::uint64_t>(offset) << Table::sizeBits) |
           static_cast<std::uint64_t>(size);
  }
  static std::vector<std::size_t>& lines(Table& t) { return t.lines_; }
  static void setHeaderLine(Table& t, std::size_t line) { t.headerLine_ = line; }
  static void setFormat(Table& t, char delimiter, char decimal) {
    t.delimiter_ = delimiter;
    t.decimal_ = decimal;
  }
};
}  // namespace detail

}  // namespace sheet
