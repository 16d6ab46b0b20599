/*
 * Turns an .xlsx workbook into a Table. readXlsx opens the zip archive in memory, has
 * locateXlsxParts find the paths of the chosen sheet and the shared strings, and passes the XML of
 * both to readParts, which feeds a CellReader; readXlsxCells feeds one from cells already
 * extracted. Shared strings must reach the CellReader before the cells that index them, and a row
 * before its cells; finish() then sorts what was gathered and lays out the table. Failures,
 * running out of memory included, come back as an Error in the result. With ZELVANT_NO_XLSX
 * defined, only readXlsxCells reads anything.
 */
#include "sheet/xlsx.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#ifndef ZELVANT_NO_XLSX
#include <zip.h>

#include <pugixml.hpp>
#endif

namespace sheet {

namespace {

using detail::TableBuilder;

Error failure(ErrorCode code, std::string detail = {}) { return Error{code, 0, std::move(detail)}; }

// "C7" -> column 2 (from 0) and row 7; nullopt for anything else.
struct Reference {
  std::size_t column;
  std::size_t row;
};
// Letters count as base-26 digits from A = 1 to Z = 26: "AB3" gives 1 * 26 + 2 = 28, returned as
// column 27, and row 3. Lower-case letters are refused.
std::optional<Reference> parseReference(std::string_view text) {
  std::size_t i = 0;
  std::size_t column = 0;
  while (i < text.size() && text[i] >= 'A' && text[i] <= 'Z') {
    column = column * 26 + static_cast<std::size_t>(text[i] - 'A' + 1);
    // Checked after each letter, as the row is after each digit, so a long run ends here before
    // the value can overflow.
    if (column > 16384) return std::nullopt;
    ++i;
  }
  std::size_t row = 0;
  const std::size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    row = row * 10 + static_cast<std::size_t>(text[i] - '0');
    if (row > 1048576) return std::nullopt;
    ++i;
  }
  if (column == 0 || i == digits || i != text.size()) return std::nullopt;
  return Reference{column - 1, row};
}

std::optional<std::size_t> parseIndex(std::string_view text) {
  // Nine digits at most keep the value below 1,000,000,000, which fits even a 32-bit size_t.
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::size_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

// A piece of the arena, held as an offset because the arena may move in memory as it grows.
struct Span {
  std::size_t offset = 0;
  std::size_t size = 0;
};

struct RawCell {
  std::size_t row;
  std::size_t column;
  Span text;
};

// Trims what was appended since from by narrowing the span; the blanks stay in the arena. With " x
// " appended at offset 2 the span is offset 3, size 1. Text of blanks alone gives size 0.
Span trimmedSpan(const std::string& arena, std::size_t from) {
  std::size_t first = from;
  std::size_t last = arena.size();
  while (first < last && (arena[first] == ' ' || arena[first] == '\t')) ++first;
  while (last > first && (arena[last - 1] == ' ' || arena[last - 1] == '\t')) --last;
  return Span{first, last - first};
}

// The cells of one sheet in the order the worksheet's XML holds them, into the
// table: the reading of the XML (pugixml's here, the browser's for
// readXlsxCells) hands each row and cell to it.
class CellReader {
 public:
  // One item of the shared strings (<si>), its runs joined.
  void sharedString(std::string_view text) {
    const std::size_t from = arena_.size();
    arena_ += text;
    // An item without text is pushed too, since cells refer to shared strings by position.
    shared_.push_back(trimmedSpan(arena_, from));
  }

  // A <row>, with its r attribute (its number) or without ("": the next).
  void row(std::string_view number) {
    const auto parsed = parseIndex(number);
    // Any number parseIndex refuses, not just an empty one, counts as the row after the last: 5
    // and then "" gives 6.
    rowNumber_ = parsed ? *parsed : rowNumber_ + 1;
    column_ = 0;
  }

  // A <c> of the row: its r attribute when it has one, its t attribute and
  // its value (the <v> text; for an inline string the <is> text). False, with
  // the error kept for take(), when the workbook is broken there.
  bool cell(std::optional<std::string_view> reference, std::string_view type,
            std::string_view value) {
    if (reference) {
      const auto parsed = parseReference(*reference);
      if (!parsed) {
        result_.error = failure(ErrorCode::badXlsx, "cell " + std::string(*reference));
        return false;
      }
      // Only the column of the reference is used; the cell's row stays the one row() has set.
      column_ = parsed->column;
    }
    const std::size_t from = arena_.size();
    Span text;
    if (type == "s" && value.empty()) {
      // A shared-string cell without its index: empty.
    } else if (type == "s") {
      const auto index = parseIndex(value);
      if (!index || *index >= shared_.size()) {
        result_.error = failure(ErrorCode::badXlsx, "shared string");
        return false;
      }
      // Points at the text already in the arena, so a string shared by many cells is stored and
      // trimmed once.
      text = shared_[*index];
    } else if (type == "b") {
      // Any value except "0" reads as TRUE; an empty one appends nothing and leaves the cell
      // empty.
      if (!value.empty()) arena_ += value == "0" ? "FALSE" : "TRUE";
      text = trimmedSpan(arena_, from);
    } else {
      arena_ += value;
      text = trimmedSpan(arena_, from);
    }
    // The size goes into the low 24 bits of a place, so a longer one would spill into the offset.
    if (text.size > Table::maxCellSize) {
      result_.error = failure(ErrorCode::tooLarge);
      return false;
    }
    if (text.size != 0) raw_.push_back(RawCell{rowNumber_, column_, text});
    // Advances past empty cells too, though they are not stored, so that a following cell without
    // a reference gets the right column.
    ++column_;
    return true;
  }

  ReadResult fail(ErrorCode code, std::string detail) {
    result_.error = failure(code, std::move(detail));
    return take();
  }
  // Moves the result out, so the reader is spent after this call.
  ReadResult take() { return std::move(result_); }

  // The table: the first row with a filled cell is the header, its last
  // filled cell the last column; cells beside the table are left out.
  ReadResult finish() {
    std::vector<RawCell>& raw = raw_;
    std::string& arena = arena_;
    ReadResult& result = result_;
    if (raw.empty()) {
      result.error = failure(ErrorCode::empty);
      return take();
    }
    // The XML may hold cells in any order, while the loops below need rows together and columns
    // ascending. Being stable, the sort keeps two cells of the same place in their XML order, and
    // the later one overwrites the earlier.
    std::stable_sort(raw.begin(), raw.end(), [](const RawCell& a, const RawCell& b) {
      return a.row != b.row ? a.row < b.row : a.column < b.column;
    });

    // A place has 40 bits for the offset, so the arena has to stay below that limit before any
    // place is built.
    if (std::uint64_t{arena.size()} >= Table::maxStorage) {
      result.error = failure(ErrorCode::tooLarge);
      return take();
    }
    Table& table = result.table;
    TableBuilder::setFormat(table, 0, '.');
    auto place = [](Span span) {
      return span.size == 0 ? 0 : TableBuilder::place(span.offset, span.size);
    };

    auto& headers = TableBuilder::headers(table);
    const std::size_t headerRow = raw.front().row;
    TableBuilder::setHeaderLine(table, headerRow);
    std::size_t i = 0;
    for (; i < raw.size() && raw[i].row == headerRow; ++i) {
      // Columns ascend here, so this only grows the list, and the gaps it fills with 0 read as
      // empty headers: filled cells in columns 0 and 2 give three headers, the middle one empty.
      headers.resize(raw[i].column + 1);
      headers[raw[i].column] = place(raw[i].text);
    }
    const std::size_t columns = headers.size();
    auto& cells = TableBuilder::cells(table);
    auto& lines = TableBuilder::lines(table);
    while (i < raw.size()) {
      const std::size_t row = raw[i].row;
      const std::size_t first = cells.size();
      bool filled = false;
      for (; i < raw.size() && raw[i].row == row; ++i) {
        if (raw[i].column >= columns) continue;  // beside the table, under no header
        // Adds the row's whole block at its first cell under a header, the rest being 0, thus
        // empty. With 3 columns, the second row starts at first = 3 and its column 2 goes to index
        // 5.
        if (!filled) cells.resize(first + columns);
        filled = true;
        cells[first + raw[i].column] = place(raw[i].text);
      }
      // A row with cells only beside the table adds neither a block nor a line, which keeps cells
      // at lines times columns, as Table::cell() expects.
      if (filled) lines.push_back(row);
    }
    // Places are offsets, so they stay valid when the string moves into the table.
    TableBuilder::setStorage(table, std::make_shared<const std::string>(std::move(arena)));
    return take();
  }

 private:
  std::string arena_;
  std::vector<Span> shared_;
  std::vector<RawCell> raw_;
  // Starting at 0 makes a first row without a number row 1.
  std::size_t rowNumber_ = 0;
  std::size_t column_ = 0;
  ReadResult result_;
};

}  // namespace

ReadResult readXlsxCells(std::span<const std::string_view> sharedStrings,
                         std::span<const XlsxCell> cells, const ReadOptions&) {
  try {
    CellReader reader;
    for (const std::string_view text : sharedStrings) reader.sharedString(text);
    for (const XlsxCell& c : cells) {
      if (c.kind == XlsxCell::Kind::row) {
        // For a row item, reference carries the row's number.
        reader.row(c.reference);
      } else if (!reader.cell(
                     c.hasReference ? std::optional<std::string_view>(c.reference) : std::nullopt,
                     c.type, c.value)) {
        return reader.take();
      }
    }
    return reader.finish();
  } catch (const std::bad_alloc&) {
    ReadResult result;
    result.error = Error{ErrorCode::outOfMemory, 0, {}};
    return result;
  }
}

#ifdef ZELVANT_NO_XLSX

namespace {
ReadResult unsupported() {
  ReadResult result;
  result.error = Error{ErrorCode::xlsxNotSupported, 0, {}};
  return result;
}
}  // namespace

ReadResult readXlsx(std::string_view, const ReadOptions&) { return unsupported(); }
ReadResult readXlsxParts(std::string_view, std::string_view, const ReadOptions&) {
  return unsupported();
}
XlsxParts locateXlsxParts(std::string_view, std::string_view, std::string_view) {
  XlsxParts parts;
  parts.error = Error{ErrorCode::xlsxNotSupported, 0, {}};
  return parts;
}
bool xlsxSupported() { return false; }

#else

namespace {

// An element's or attribute's name without its namespace prefix.
std::string_view localName(const char* name) {
  // "x:row" gives "row", so elements match whichever prefix the workbook binds.
  std::string_view view(name);
  const std::size_t colon = view.find(':');
  return colon == std::string_view::npos ? view : view.substr(colon + 1);
}

// The first child element of that local name, or a null node. A null node has no children, so
// calls can be chained and a loop over the result simply does not run.
pugi::xml_node child(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && localName(c.name()) == name) return c;
  }
  return {};
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

bool load(pugi::xml_document& document, std::string_view xml) {
  // load_buffer parses a copy of its own, so xml need not outlive the call.
  return static_cast<bool>(
      document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8));
}

// A text node's text, or the runs of a rich text (<r><t>), without the
// phonetic guides (<rPh>).
void appendText(pugi::xml_node node, std::string& out) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    const std::string_view name = localName(c.name());
    if (name == "t") {
      out += c.text().get();
    } else if (name == "r") {
      // Runs are joined in order: <r><t>a</t></r><r><t>b</t></r> gives "ab".
      appendText(c, out);
    }
  }
}

ReadResult readParts(std::string_view sharedStringsXml, std::string_view sheetXml) {
  CellReader reader;
  // Empty means a workbook without shared strings; a cell that gives an index all the same then
  // fails in cell().
  if (!sharedStringsXml.empty()) {
    pugi::xml_document document;
    if (!load(document, sharedStringsXml)) return reader.fail(ErrorCode::badXlsx, "sharedStrings");
    const pugi::xml_node table = child(document, "sst");
    std::string text;
    for (pugi::xml_node item = table.first_child(); item; item = item.next_sibling()) {
      if (item.type() != pugi::node_element || localName(item.name()) != "si") continue;
      text.clear();
      appendText(item, text);
      reader.sharedString(text);
    }
  }

  pugi::xml_document document;
  if (!load(document, sheetXml)) return reader.fail(ErrorCode::badXlsx, "worksheet");
  // If either element is absent, data is null, no row is read and finish() reports an empty sheet.
  const pugi::xml_node data = child(child(document, "worksheet"), "sheetData");
  // Declared outside the loops because value views it until cell() has copied the text.
  std::string inlineText;
  for (pugi::xml_node row = data.first_child(); row; row = row.next_sibling()) {
    if (row.type() != pugi::node_element || localName(row.name()) != "row") continue;
    reader.row(row.attribute("r").value());
    for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element || localName(c.name()) != "c") continue;
      // A missing r attribute means the next column, whereas one that is present but empty is a
      // broken reference.
      const pugi::xml_attribute r = c.attribute("r");
      const std::string_view type = c.attribute("t").value();
      std::string_view value;
      if (type == "inlineStr") {
        inlineText.clear();
        appendText(child(c, "is"), inlineText);
        value = inlineText;
      } else {
        value = child(c, "v").text().get();
      }
      if (!reader.cell(r ? std::optional<std::string_view>(r.value()) : std::nullopt, type,
                       value)) {
        return reader.take();
      }
    }
  }
  return reader.finish();
}

// Owns the libzip handle but not the bytes, which have to outlive it because the source reads them
// where they lie.
class Archive {
 public:
  explicit Archive(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source != nullptr) {
      archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
      // A successful open takes the source over; after a failed one it still belongs to the
      // caller.
      if (archive_ == nullptr) zip_source_free(source);
    }
    zip_error_fini(&error);
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  ~Archive() {
    // Closes the archive without writing anything back.
    if (archive_ != nullptr) zip_discard(archive_);
  }
  [[nodiscard]] bool open() const { return archive_ != nullptr; }

  // The entry's bytes, or nullopt when the archive has none of that name.
  std::optional<std::string> read(const std::string& name) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size must be known, as the buffer is allocated from it before reading.
    if (zip_stat(archive_, name.c_str(), 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
      return std::nullopt;
    }
    zip_file_t* file = zip_fopen(archive_, name.c_str(), 0);
    if (file == nullptr) return std::nullopt;
    std::string text(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t read = zip_fread(file, text.data(), stat.size);
    zip_fclose(file);
    // An entry that yields fewer bytes than announced counts as unreadable rather than being
    // returned cut short.
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) return std::nullopt;
    return text;
  }

 private:
  zip_t* archive_ = nullptr;
};

// A relation's target as a path in the archive.
std::string resolveTarget(std::string_view target) {
  // A leading slash means from the archive's root: "/xl/a.xml" gives "xl/a.xml". Other targets are
  // relative to xl/, so "a.xml" gives the same.
  if (!target.empty() && target.front() == '/') return std::string(target.substr(1));
  std::string path = "xl/";
  path += target;
  return path;
}

ReadResult readArchive(std::string_view bytes, const ReadOptions& options) {
  ReadResult result;
  Archive archive(bytes);
  if (!archive.open()) {
    result.error = failure(ErrorCode::notXlsx);
    return result;
  }
  const auto workbook = archive.read("xl/workbook.xml");
  const auto relations = archive.read("xl/_rels/workbook.xml.rels");
  // A zip archive of another kind opens well but lacks these entries, so it is reported like a
  // file that is no zip at all.
  if (!workbook || !relations) {
    result.error = failure(ErrorCode::notXlsx);
    return result;
  }
  XlsxParts parts = locateXlsxParts(*workbook, *relations, options.sheet);
  if (parts.error.code != ErrorCode::none) {
    result.error = std::move(parts.error);
    return result;
  }
  std::string sharedStrings;
  // No path is fine, as a workbook may hold no shared strings; a path whose entry cannot be read
  // is an error.
  if (!parts.sharedStringsPath.empty()) {
    auto text = archive.read(parts.sharedStringsPath);
    if (!text) {
      result.error = failure(ErrorCode::badXlsx, parts.sharedStringsPath);
      return result;
    }
    sharedStrings = std::move(*text);
  }
  const auto sheetXml = archive.read(parts.sheetPath);
  if (!sheetXml) {
    result.error = failure(ErrorCode::badXlsx, parts.sheetPath);
    return result;
  }
  return readParts(sharedStrings, *sheetXml);
}

// The function's return type needs a default constructor and an error member. Exceptions other
// than bad_alloc pass through.
template <typename Function>
auto guarded(Function&& function) -> decltype(function()) {
  try {
    return function();
  } catch (const std::bad_alloc&) {
    decltype(function()) result;
    result.error = failure(ErrorCode::outOfMemory);
    return result;
  }
}

}  // namespace

XlsxParts locateXlsxParts(std::string_view workbookXml, std::string_view workbookRelsXml,
                          std::string_view sheetName) {
  return guarded([&] {
    XlsxParts parts;
    pugi::xml_document workbook;
    pugi::xml_document relations;
    if (!load(workbook, workbookXml) || !load(relations, workbookRelsXml)) {
      parts.error = failure(ErrorCode::badXlsx, "workbook");
      return parts;
    }
    std::string id;
    std::string names;
    const pugi::xml_node sheets = child(child(workbook, "workbook"), "sheets");
    for (pugi::xml_node sheet = sheets.first_child(); sheet; sheet = sheet.next_sibling()) {
      if (sheet.type() != pugi::node_element || localName(sheet.name()) != "sheet") continue;
      const std::string_view name = sheet.attribute("name").value();
      if (!names.empty()) names += '\n';
      // Names are gathered even after a sheet is chosen; they become the detail of noSheet when
      // none matches.
      names += name;
      // The first match wins, and an empty sheetName matches the first sheet.
      if (!id.empty() || !(sheetName.empty() || sameIgnoringCase(name, sheetName))) continue;
      for (pugi::xml_attribute a = sheet.first_attribute(); a; a = a.next_attribute()) {
        // Wants a prefixed attribute such as "r:id"; a plain "id" is passed over, and "sheetId"
        // does not match.
        if (std::string_view(a.name()) != "id" && localName(a.name()) == "id") id = a.value();
      }
      // A non-empty id keeps later sheets from being chosen, and with no relation carrying it the
      // outcome is badXlsx instead of noSheet.
      if (id.empty()) id = "\n";  // chosen, but without a relation
    }
    if (id.empty()) {
      parts.error = failure(ErrorCode::noSheet, names);
      return parts;
    }
    const pugi::xml_node list = child(relations, "Relationships");
    for (pugi::xml_node relation = list.first_child(); relation;
         relation = relation.next_sibling()) {
      if (relation.type() != pugi::node_element) continue;
      const std::string_view type = relation.attribute("Type").value();
      if (relation.attribute("Id").value() == id)
        parts.sheetPath = resolveTarget(relation.attribute("Target").value());
      // Only the end of the type is compared, whatever namespace precedes it. The size test comes
      // first because a shorter type would make substr throw.
      if (type.size() >= 14 && type.substr(type.size() - 14) == "/sharedStrings") {
        parts.sharedStringsPath = resolveTarget(relation.attribute("Target").value());
      }
    }
    if (parts.sheetPath.empty()) parts.error = failure(ErrorCode::badXlsx, "workbook");
    return parts;
  });
}

ReadResult readXlsxParts(std::string_view sharedStringsXml, std::string_view sheetXml,
                         const ReadOptions&) {
  return guarded([&] { return readParts(sharedStringsXml, sheetXml); });
}

ReadResult readXlsx(std::string_view bytes, const ReadOptions& options) {
  // The table's text lives in the reader's own arena, so the result does not depend on bytes
  // afterwards.
  return guarded([&] { return readArchive(bytes, options); });
}

bool xlsxSupported() { return true; }

#endif

}  // namespace sheet
