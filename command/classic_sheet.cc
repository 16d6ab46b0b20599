/*
 * Turns a table with a header row into comma-separated number records for the legacy analyses, or
 * returns the legacy status so that the bytes are left to the older loader. readClassicSheet
 * decides whether the bytes are a table at all, parses them through sheet::readTable, gives each
 * field a column, picks a label column and then writes one record per complete row. Header and
 * role spellings both become a Field through fieldNamed, so --columns and the header scan accept
 * the same names. A mapping should pass parseColumnMapping with the same layout first, because its
 * roles are later looked up again without a check.
 */
#include "command/classic_sheet.h"

#include <algorithm>
#include <array>
#include <optional>

#include "sheet/read.h"

namespace zelvant {
namespace {

// The values index columnOf in readClassicSheet, whose size is that of kFields, so they must stay
// contiguous from 0 with one kFields entry for each.
enum class Field { m1, m2, s1, s2, s, n1, n2, r, study };

struct FieldNames {
  Field field;
  std::string_view shown;  // the name messages use
  // Accepted spellings, compared without regard to ASCII case; unused slots are empty and
  // fieldNamed skips them.
  std::array<std::string_view, 3> names;
};

constexpr std::array<FieldNames, 9> kFields{{
    {Field::m1, "mean1", {"mean1", "m1i", "m1"}},
    {Field::m2, "mean2", {"mean2", "m2i", "m2"}},
    {Field::s1, "sd1", {"sd1", "sd1i", "s1"}},
    {Field::s2, "sd2", {"sd2", "sd2i", "s2"}},
    {Field::s, "sd", {"sd", "s", ""}},
    {Field::n1, "n1", {"n1", "n1i", ""}},
    {Field::n2, "n2", {"n2", "n2i", ""}},
    {Field::r, "r", {"r", "ri", ""}},
    {Field::study, "study", {"study", "label", ""}},
}};

constexpr std::array<std::string_view, 5> kLabelHeaders{"study", "author", "label", "name", "id"};

// ASCII only and independent of the locale, so the bytes of UTF-8 headers pass unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::optional<Field> fieldNamed(std::string_view name) {
  for (const FieldNames& f : kFields) {
    for (std::string_view n : f.names) {
      // Without the empty test a blank header cell would equal the padding in kFields and be taken
      // for the sd column, the first entry that has any.
      if (!n.empty() && sameName(n, name)) return f.field;
    }
  }
  return std::nullopt;
}

std::string_view shownName(Field field) {
  for (const FieldNames& f : kFields) {
    if (f.field == field) return f.shown;
  }
  return "";
}

bool belongsTo(Field field, RecordLayout layout) {
  if (field == Field::study || field == Field::n1 || field == Field::n2) return true;
  // Both tests must agree: r goes with the correlation layout alone, means and deviations with the
  // others. A correlation table that also has an sd1 column therefore never gets that column
  // mapped.
  return (field == Field::r) == (layout == RecordLayout::correlation);
}

std::string joined(const std::vector<std::string>& items, std::string_view separator) {
  std::string text;
  for (const std::string& item : items) {
    if (!text.empty()) text += separator;
    text += item;
  }
  return text;
}

std::string headersOf(const sheet::Table& table) {
  std::vector<std::string> headers;
  for (std::size_t c = 0; c < table.columnCount(); ++c) headers.emplace_back(table.header(c));
  return joined(headers, ", ");
}

std::string readError(const sheet::Error& error) {
  const std::string line = "第" + std::to_string(error.line) + "行";
  switch (error.code) {
    case sheet::ErrorCode::empty:
      return "資料檔是空的,沒有標題列";
    case sheet::ErrorCode::notUtf8:
      return line + "不是 UTF-8 文字";
    case sheet::ErrorCode::unclosedQuote:
      return line + "開始的引號沒有結束";
    case sheet::ErrorCode::textAfterQuote:
      return line + "的引號之後還有文字";
    case sheet::ErrorCode::tooManyCells:
      return line + "的儲存格比標題列多 (" + error.detail + ")";
    case sheet::ErrorCode::tooLarge:
      return "儲存格或檔案太大";
    case sheet::ErrorCode::noSheet: {
      std::string sheets = error.detail;
      // The detail is split on newlines here, one sheet name each, and the message has to stay on
      // one line.
      std::replace(sheets.begin(), sheets.end(), '\n', ',');
      return "活頁簿中沒有這個工作表;工作表有: " + sheets;
    }
    case sheet::ErrorCode::notXlsx:
    case sheet::ErrorCode::badXlsx:
      return "不是可讀取的 xlsx 活頁簿";
    case sheet::ErrorCode::xlsxNotSupported:
      return "此版本不讀取 xlsx 活頁簿,請另存為 CSV";
    case sheet::ErrorCode::unsupportedFormat:
      return "不讀取舊格式 (.xls) 的活頁簿,請另存為 xlsx 或 CSV";
    case sheet::ErrorCode::badOptions:
    case sheet::ErrorCode::outOfMemory:
    case sheet::ErrorCode::none:
      break;
  }
  return "無法讀取資料檔";
}

ClassicSheet rejected(std::string message) {
  ClassicSheet sheet;
  sheet.status = ClassicSheet::Status::rejected;
  sheet.message = std::move(message);
  return sheet;
}

bool looksLikeWorkbook(std::string_view bytes, std::string_view fileName) {
  const auto endsWith = [&](std::string_view suffix) {
    return fileName.size() >= suffix.size() &&
           sameName(fileName.substr(fileName.size() - suffix.size()), suffix);
  };
  // The length is given to compare exactly the four signature bytes of a zip archive. Either sign
  // is enough, so a damaged file named .xlsx gets a reading error instead of going to the legacy
  // loader.
  return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4) || endsWith(".xlsx");
}

// Whether the first line that is not blank, read as a header on its own,
// names a field: a file whose later lines are broken is still a table.
bool headerNamesAField(std::string_view bytes) {
  std::size_t start = 0;
  std::size_t end = 0;
  for (;;) {
    end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    // Stopping at the end of the bytes keeps start in range and ends the loop for input that is
    // all blank. In a CRLF file the gap between the two characters counts as one more blank line.
    if (!trimmed(bytes.substr(start, end - start)).empty() || end == bytes.size()) break;
    start = end + 1;
  }
  const sheet::ReadResult header = sheet::readDelimited(bytes.substr(0, end), {});
  if (!header.ok()) return false;
  for (std::size_t c = 0; c < header.table.columnCount(); ++c) {
    if (fieldNamed(header.table.header(c))) return true;
  }
  return false;
}

}  // namespace

// Splits at commas, then at the first equals sign of each pair, so a header may contain "=" but
// not a comma. On success *problem is left untouched; an empty text gives an empty mapping.
ColumnMapping parseColumnMapping(std::string_view text, RecordLayout layout, std::string* problem) {
  ColumnMapping mapping;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view pair = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    const std::size_t equals = pair.find('=');
    const std::string_view role = trimmed(pair.substr(0, equals));
    const std::string_view header =
        equals == std::string_view::npos ? "" : trimmed(pair.substr(equals + 1));
    const std::optional<Field> field = fieldNamed(role);
    // A pair without "=" has an empty header and an empty pair has no field, so both are refused;
    // a trailing comma passes because no text remains after it.
    if (header.empty() || !field || !belongsTo(*field, layout)) {
      *problem =
          "--columns 的「" + std::string(pair) + "」應是 欄位=標題,欄位為 " +
          (layout == RecordLayout::correlation ? "r, n1, n2, study"
                                               : "mean1, mean2, sd1, sd2, sd, n1, n2, study");
      return {};
    }
    mapping.emplace_back(std::string(role), std::string(header));
  }
  return mapping;
}

ClassicSheet readClassicSheet(std::string_view bytes, std::string_view fileName,
                              RecordLayout layout, const ClassicSheetOptions& options) {
  const bool workbook = looksLikeWorkbook(bytes, fileName);
  sheet::ReadOptions readOptions;
  // With --columns or a workbook the caller clearly means a table, so from there on a failure is a
  // rejection, never the legacy status.
  readOptions.sheet = options.sheet;
  // The legacy number lines are not read as a table at all.
  if (!workbook && options.columns.empty() && !headerNamesAField(bytes)) return {};
  const sheet::ReadResult read = sheet::readTable(bytes, fileName, readOptions);
  if (!read.ok()) return rejected(readError(read.error));
  const sheet::Table& table = read.table;

  // Each field's column: --columns first, then the field's names.
  std::array<std::optional<std::size_t>, kFields.size()> columnOf{};
  for (const auto& [role, header] : options.columns) {
    const std::optional<std::size_t> column = table.findColumn(header);
    if (!column) {
      return rejected("--columns 指定的標題「" + header +
                      "」不在檔案中;檔案中的欄位: " + headersOf(table));
    }
    // Dereferenced without a test, so each role must name a field. When two roles name the same
    // field, as in mean1=A,m1=B, the later one wins and B is used.
    columnOf[static_cast<std::size_t>(*fieldNamed(role))] = column;
  }
  for (std::size_t c = 0; c < table.columnCount(); ++c) {
    const std::optional<Field> field = fieldNamed(table.header(c));
    // Filling only unset fields lets --columns take precedence, and among headers that name the
    // same field the leftmost wins.
    if (field && belongsTo(*field, layout) && !columnOf[static_cast<std::size_t>(*field)]) {
      columnOf[static_cast<std::size_t>(*field)] = c;
    }
  }
  const auto columnFor = [&](Field field) { return columnOf[static_cast<std::size_t>(field)]; };

  // The order here is the order of the numbers in each record. Separate deviations are preferred:
  // with sd1, sd2 and sd all present, sd is ignored.
  std::vector<Field> fields;
  if (layout == RecordLayout::correlation) {
    fields = {Field::r, Field::n1, Field::n2};
  } else if (columnFor(Field::s1) && columnFor(Field::s2)) {
    fields = {Field::m1, Field::m2, Field::s1, Field::s2, Field::n1, Field::n2};
  } else {
    fields = {Field::m1, Field::m2, Field::s, Field::n1, Field::n2};
    // With neither a full pair nor sd, the list goes back to the pair so that the message names
    // what is absent: a table with only sd1 is told that sd2 is missing.
    if (!columnFor(Field::s))
      fields = {Field::m1, Field::m2, Field::s1, Field::s2, Field::n1, Field::n2};
  }
  std::vector<std::string> missing;
  for (const Field field : fields) {
    if (!columnFor(field)) missing.emplace_back(shownName(field));
  }
  if (!missing.empty()) {
    const std::string needed = layout == RecordLayout::correlation
                                   ? "r, n1, n2"
                                   : "mean1, mean2, sd1, sd2 (或 sd), n1, n2";
    return rejected("缺少欄位 " + joined(missing, ", ") + " (需要 " + needed +
                    ");檔案中的欄位: " + headersOf(table));
  }

  // The label: --columns study=, a header that names one, else the first
  // column holding text that is not a number.
  std::optional<std::size_t> labelColumn = columnFor(Field::study);
  // Headers "study" and "label" were already taken as Field::study, so this finds the others.
  // Column order decides, not the order of kLabelHeaders: id before author picks id.
  for (std::size_t c = 0; c < table.columnCount() && !labelColumn; ++c) {
    for (std::string_view name : kLabelHeaders) {
      if (sameName(table.header(c), name)) labelColumn = c;
    }
  }
  const auto usedByField = [&](std::size_t c) {
    return std::any_of(fields.begin(), fields.end(),
                       [&](Field field) { return columnFor(field) == c; });
  };
  // Columns of numbers alone, such as a year, are passed over; one non-numeric cell in any row
  // qualifies a column.
  for (std::size_t c = 0; c < table.columnCount() && !labelColumn; ++c) {
    if (usedByField(c)) continue;
    for (std::size_t row = 0; row < table.rowCount(); ++row) {
      const std::string_view cell = table.cell(row, c);
      if (!cell.empty() && !sheet::parseNumber(cell, table.decimal())) {
        labelColumn = c;
        break;
      }
    }
  }

  ClassicSheet sheet;
  sheet.status = ClassicSheet::Status::ready;
  for (std::size_t row = 0; row < table.rowCount(); ++row) {
    const std::string label =
        labelColumn ? std::string(table.cell(row, *labelColumn)) : std::string();
    std::vector<std::string> empty;
    std::string record;
    for (const Field field : fields) {
      const std::size_t column = *columnFor(field);
      const std::string_view cell = table.cell(row, column);
      // An empty cell drops only its row, while a cell that is not a number rejects the whole
      // file. The remaining cells are still visited, so the note lists every empty column and a
      // bad number later in the row still rejects.
      if (cell.empty()) {
        empty.emplace_back(table.header(column));
        continue;
      }
      if (!sheet::parseNumber(cell, table.decimal())) {
        return rejected("第" + std::to_string(table.line(row)) + "行「" +
                        std::string(table.header(column)) + "」欄的「" + std::string(cell) +
                        "」不是數字");
      }
      if (!record.empty()) record += ',';
      // The comma separates fields in a record, so a decimal comma must become a point: cells
      // "1,5" and "2" give "1.5,2". The digits are copied as text, not reformatted.
      for (const char c : cell) record += c == ',' ? '.' : c;
    }
    if (!empty.empty()) {
      sheet.notes.push_back("第" + std::to_string(table.line(row)) + "行" +
                            (label.empty() ? std::string() : " (" + label + ")") + "缺少 " +
                            joined(empty, "、") + ",不納入分析");
      continue;
    }
    // Records, lines and, with a label column, labels grow together, so the same index means the
    // same study in each; skipped rows enter none of them.
    sheet.records += record;
    sheet.records += '\n';
    if (labelColumn) sheet.labels.push_back(label);
    sheet.lines.push_back(table.line(row));
  }
  if (sheet.lines.empty()) {
    ClassicSheet none = rejected("資料檔中沒有可分析的研究");
    // The notes are carried over so the user still learns why each row was left out.
    none.notes = std::move(sheet.notes);
    return none;
  }
  return sheet;
}

}  // namespace zelvant
