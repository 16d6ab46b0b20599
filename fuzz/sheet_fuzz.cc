// The table reader on arbitrary bytes: delimited text with the delimiter
// detected and with each one forced, and the bytes as a worksheet's XML (with
// and without shared strings). Every input gives a table or an error; a
// table's cells are trimmed UTF-8 texts, its rows in increasing lines after
// the header's, and a row never empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sheet/read.h"

namespace {

void checkTable(const sheet::ReadResult& result, bool delimited) {
  if (!result.ok()) {
    if (result.error.code == sheet::ErrorCode::none) std::abort();
    return;
  }
  const sheet::Table& table = result.table;
  if (table.columnCount() == 0) std::abort();
  std::size_t previous = table.headerLine();
  for (std::size_t row = 0; row < table.rowCount(); ++row) {
    if (table.line(row) <= previous) std::abort();
    previous = table.line(row);
    bool filled = false;
    for (std::size_t column = 0; column < table.columnCount(); ++column) {
      const std::string_view cell = table.cell(row, column);
      if (cell.empty()) continue;
      filled = true;
      if (cell.front() == ' ' || cell.back() == ' ') std::abort();
      if (delimited && sheet::firstInvalidUtf8(cell) != std::string_view::npos) std::abort();
      if (delimited && table.delimiter() != '\t' && (cell.front() == '\t' || cell.back() == '\t'))
        std::abort();
      (void)sheet::parseNumber(cell, table.decimal());
    }
    if (!filled) std::abort();
  }
  if (!table.header(table.columnCount() - 1).empty() || table.columnCount() == 1) return;
  if (delimited) std::abort();  // a delimited header ends with a filled cell
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  checkTable(sheet::readDelimited(bytes, {}), true);
  for (const char delimiter : {',', '\t', ';'}) {
    sheet::ReadOptions options;
    options.delimiter = delimiter;
    options.decimal = delimiter == ';' ? ',' : '.';
    checkTable(sheet::readDelimited(bytes, options), true);
  }
  const std::size_t half = size / 2;
  checkTable(sheet::readXlsxParts(bytes.substr(0, half), bytes.substr(half), {}), false);
  checkTable(sheet::readXlsxParts({}, bytes, {}), false);
  checkTable(sheet::readTable(bytes, "fuzz.xlsx", {}), false);
  return 0;
}
