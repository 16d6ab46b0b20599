/*
 * Turns the flat list of printed fields into HTML sections and tables. group rebuilds the report's
 * structure by comparing neighbouring fields, so the order of the list matters. renderResultTables
 * then walks that structure and hands a mixed section to renderBox and the others to renderTable,
 * which passes a single row of long labels on to renderList. The structure holds pointers to the
 * caller's fields and copies none of them, so the fields must stay in place until rendering ends.
 * A fault is marked at most once, in the last table.
 */
#include "page/result_tables.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "page/glossary.h"
#include "page/html_text.h"
#include "text/html.h"

namespace zelvant::page {
namespace {

// The row's study and name are read from its first field; group adds that same field to the cells
// as well, so a row is never without a cell.
struct Row {
  const Field* first = nullptr;
  std::vector<const Field*> cells;
};

struct Table {
  std::string_view name;
  std::vector<Row> rows;
};

struct Section {
  std::string_view name;
  std::vector<Table> tables;
};

bool sameRow(const Field& a, const Field& b) { return a.study == b.study && a.row == b.row; }

// A table whose fields belong to several sections (a summary box, which sets
// the methods side by side).
constexpr std::string_view kMixedSection = "Summary";

// Splits the fields in one pass, giving each new table a section of its own, and joins
// neighbouring sections of the same name afterwards. The delay is needed because a table's section
// can still change to the mixed one while its later fields arrive.
std::vector<Section> group(std::span<const Field> fields) {
  std::vector<Section> sections;
  std::vector<std::string_view> tableSections;
  const Field* previous = nullptr;
  for (const Field& f : fields) {
    // A new table name starts a table. Under an unchanged name, another section starts one only at
    // column 0: there it is the same table printed again for the next method, while at column 3,
    // say, it shows that one table mixes sections. Once a table is mixed, a change of section at
    // column 0 no longer splits it.
    const bool newTable =
        previous == nullptr || previous->table != f.table ||
        (f.column == 0 && previous->section != f.section && tableSections.back() != kMixedSection);
    if (newTable) {
      sections.push_back({f.section, {{f.table, {}}}});
      tableSections.push_back(f.section);
    } else if (f.section != tableSections.back()) {
      // Both copies of the name must change: the test above reads tableSections, while merging and
      // isBox read the section itself.
      tableSections.back() = kMixedSection;
      sections.back().name = kMixedSection;
    }
    auto& rows = sections.back().tables.back().rows;
    // Only neighbouring fields share a row. The same study and row name coming back after another
    // row would start a second row.
    if (rows.empty() || !sameRow(*rows.back().first, f)) rows.push_back({&f, {}});
    rows.back().cells.push_back(&f);
    previous = &f;
  }
  // Consecutive tables of one section share its heading.
  std::vector<Section> merged;
  for (Section& s : sections) {
    if (!merged.empty() && merged.back().name == s.name) {
      // Before merging, a section holds exactly one table, so moving its front loses nothing.
      merged.back().tables.push_back(std::move(s.tables.front()));
    } else {
      merged.push_back(std::move(s));
    }
  }
  return merged;
}

std::string_view sectionHeading(std::string_view section) {
  if (section == kMixedSection) return "Summary boxes";
  if (section == "supplementary") return "Supplementary results";
  return section;
}

// A summary box: one row of fields from several sections, laid out as the
// report does, one column per section, filled row by row.
bool isBox(const Section& section) { return section.name == kMixedSection; }

// Study numbers count from 1; a field with study 0 belongs to a totals row and shows its row name,
// or "Total" when that is empty.
std::string rowHeading(const Field& f) {
  if (f.study > 0) return std::to_string(f.study);
  return f.row.empty() ? std::string("Total") : std::string(f.row);
}

// The label a column shows in its heading: the one label of all its cells,
// or empty when the rows differ (each cell then shows its own label).
std::vector<const Field*> columnHeadings(const Table& table) {
  // Rows may differ in length, so the longest one sets the number of columns.
  size_t columns = 0;
  for (const Row& row : table.rows) columns = std::max(columns, row.cells.size());
  std::vector<const Field*> headings(columns, nullptr);
  // Kept apart from the headings because a null heading means "not seen yet" during the loop.
  // Clearing it at once would let the next row fill it again with its own label.
  std::vector<bool> mixed(columns, false);
  for (const Row& row : table.rows) {
    for (size_t c = 0; c < row.cells.size(); ++c) {
      if (headings[c] == nullptr) {
        headings[c] = row.cells[c];
      } else if (headings[c]->label != row.cells[c]->label) {
        mixed[c] = true;
      }
    }
  }
  for (size_t c = 0; c < columns; ++c) {
    if (mixed[c]) headings[c] = nullptr;
  }
  return headings;
}

// The element name and attributes are written unescaped, so they must be markup from the code, and
// the attributes must begin with a blank. The title is left out when the label has no explanation.
void labelWithTitle(std::string& out, const Field& f, std::string_view element,
                    std::string_view attributes) {
  out += '<';
  out += element;
  out += attributes;
  const std::string_view explanation = explainLabel(f.codeName, f.label);
  if (!explanation.empty()) {
    out += " title=\"";
    text::appendEscaped(out, explanation);
    out += '"';
  }
  out += '>';
  text::appendEscaped(out, f.label);
  out += "</";
  out += element;
  out += '>';
}

void glossary(std::string& out, const Table& table) {
  // Places holds the pairs already looked up, so a label repeated down the rows is explained once.
  // Entries is searched separately because two code names may share a label and its explanation,
  // which should be listed once.
  std::vector<std::pair<std::string_view, std::string_view>> places;   // code name, label
  std::vector<std::pair<std::string_view, std::string_view>> entries;  // label, explanation
  for (const Row& row : table.rows) {
    for (const Field* f : row.cells) {
      const std::pair<std::string_view, std::string_view> place{f->codeName, f->label};
      if (std::find(places.begin(), places.end(), place) != places.end()) continue;
      places.push_back(place);
      const std::string_view text = explainLabel(f->codeName, f->label);
      if (text.empty()) continue;
      const std::pair<std::string_view, std::string_view> entry{f->label, text};
      if (std::find(entries.begin(), entries.end(), entry) == entries.end()) {
        entries.push_back(entry);
      }
    }
  }
  if (entries.empty()) return;
  out += "<dl class=\"glossary\">";
  for (const auto& [label, text] : entries) {
    out += "<dt>";
    text::appendEscaped(out, label);
    out += "</dt><dd>";
    text::appendEscaped(out, text);
    out += "</dd>";
  }
  out += "</dl>";
}

bool isFaultTable(const Section& section, const Table& table, const std::optional<FaultPlace>& f) {
  return f && f->section == section.name && f->table == table.name;
}

// A single row of long labels (the supplementary results) reads better as a
// list: one line per field, its label beside its value.
bool readsAsList(const Table& table) {
  if (table.rows.size() != 1) return false;
  const auto& cells = table.rows.front().cells;
  size_t labels = 0;
  for (const Field* f : cells) labels += f->label.size();
  // Four cells need more than 60 bytes of labels together: 61 makes a list, 60 stays a table.
  // Multiplying avoids the rounding of a division.
  return labels > 15 * cells.size();  // bytes of UTF-8 on average
}

void renderList(std::string& out, const Table& table, const std::string& id,
                const std::optional<FaultPlace>& fault, bool markFault) {
  out += "<div class=\"table-wrap\"><table class=\"results list\" id=\"" + id + "\"><caption>";
  text::appendEscaped(out, tableCaption(table.name));
  out += "</caption><tbody>";
  for (const Field* f : table.rows.front().cells) {
    out += "<tr>";
    labelWithTitle(out, *f, "th", " scope=\"row\"");
    out += "<td>";
    text::appendEscaped(out, trimmedField(f->text));
    out += "</td></tr>";
  }
  // markFault is true only when a fault is present, so it can be read here without another test.
  // The fault gets a line of its own after the last printed field.
  if (markFault) {
    out += "<tr><th scope=\"row\">";
    text::appendEscaped(out, fault->label);
    out += "</th><td class=\"fault-cell\">\u2716 ";
    text::appendEscaped(out, fault->message);
    out += "</td></tr>";
  }
  out += "</tbody></table></div>";
  glossary(out, table);
}

void renderTable(std::string& out, const Section& section, const Table& table,
                 const std::string& id, const std::optional<FaultPlace>& fault, bool lastTable) {
  // The names alone do not suffice, since a section and table of the same names can occur earlier
  // in the report; the run ended in the last one.
  const bool markFault = lastTable && isFaultTable(section, table, fault);
  if (readsAsList(table)) {
    renderList(out, table, id, fault, markFault);
    return;
  }
  const std::vector<const Field*> headings = columnHeadings(table);
  out += "<div class=\"table-wrap\"><table class=\"results\" id=\"" + id + "\"><caption>";
  text::appendEscaped(out, tableCaption(table.name));
  out += "</caption><thead><tr><th scope=\"col\">Study</th>";
  for (const Field* heading : headings) {
    if (heading == nullptr) {
      out += "<th scope=\"col\"></th>";
    } else {
      labelWithTitle(out, *heading, "th", " scope=\"col\"");
    }
  }
  // The fault gets an extra column at the right edge, so the rows below must all be filled up to
  // it.
  if (markFault) out += "<th scope=\"col\" class=\"fault-cell\">ended</th>";
  out += "</tr></thead><tbody>";
  // Rows of many studies: the end tags of cells and rows are left out, as
  // HTML allows, which makes a page of 2730 studies a fifth smaller.
  for (size_t r = 0; r < table.rows.size(); ++r) {
    const Row& row = table.rows[r];
    out += "<tr><th>";
    text::appendEscaped(out, rowHeading(*row.first));
    for (size_t c = 0; c < row.cells.size(); ++c) {
      const Field& f = *row.cells[c];
      out += "<td>";
      if (headings[c] == nullptr) {
        labelWithTitle(out, f, "span", " class=\"cell-label\"");
        out += ' ';
      }
      text::appendEscaped(out, trimmedField(f.text));
    }
    // Pads a short row so that the fault cell lands under "ended". With 6 headings and 4 cells,
    // two missing cells are added first.
    for (size_t c = row.cells.size(); c < headings.size(); ++c) out += "<td class=\"missing\">";
    // Fields stop where the run ended, so the last row takes the message and the rows above get an
    // empty cell in that column.
    if (markFault && r + 1 == table.rows.size()) {
      out += "<td class=\"fault-cell\">\u2716 ";
      text::appendEscaped(out, fault->message);
    } else if (markFault) {
      out += "<td>";
    }
  }
  out += "</tbody></table></div>";
  glossary(out, table);
}

// A summary box as the report lays it out: a column per section, the fields
// filled in row by row, each cell with its label.
void renderBox(std::string& out, const Table& table, const std::string& id,
               const std::optional<FaultPlace>& fault, bool lastTable) {
  // Sections become columns in the order they first appear, not sorted, which keeps the order of
  // printing.
  std::vector<std::string_view> columns;
  for (const Row& row : table.rows) {
    for (const Field* f : row.cells) {
      if (std::find(columns.begin(), columns.end(), f->section) == columns.end()) {
        columns.push_back(f->section);
      }
    }
  }
  // The section is not compared, because the box carries the mixed name while a fault names the
  // section of a single field.
  const bool markFault = lastTable && fault && fault->table == table.name;
  out += "<div class=\"table-wrap\"><table class=\"results box\" id=\"" + id + "\"><caption>";
  text::appendEscaped(out, tableCaption(table.name));
  out += "</caption><thead><tr><th scope=\"col\"></th>";
  for (std::string_view column : columns) {
    out += "<th scope=\"col\">";
    text::appendEscaped(out, column);
    out += "</th>";
  }
  out += "</tr></thead><tbody>";
  for (const Row& row : table.rows) {
    // Cuts a row into lines as wide as the box: 8 cells under 3 columns give lines of 3, 3 and 2,
    // and only the first shows the row heading. The step cannot be 0, since a cell has already
    // added its section to the columns.
    for (size_t start = 0; start < row.cells.size(); start += columns.size()) {
      out += "<tr><th scope=\"row\">";
      if (start == 0) text::appendEscaped(out, rowHeading(*row.first));
      out += "</th>";
      const size_t end = std::min(row.cells.size(), start + columns.size());
      for (size_t c = start; c < end; ++c) {
        out += "<td>";
        labelWithTitle(out, *row.cells[c], "span", " class=\"cell-label\"");
        out += ' ';
        text::appendEscaped(out, trimmedField(row.cells[c]->text));
        out += "</td>";
      }
      // Rows are compared by address, as two rows may hold equal content. The mark follows the
      // last cell, so it takes the next free column, or one past the headings when the line is
      // full.
      const bool lastLine = end == row.cells.size() && &row == &table.rows.back();
      if (markFault && lastLine) {
        out += "<td class=\"fault-cell\">\u2716 ";
        text::appendEscaped(out, fault->message);
        out += "</td>";
      }
      out += "</tr>";
    }
  }
  out += "</tbody></table></div>";
  glossary(out, table);
}

}  // namespace

// The caption of a table: the words of the guide to the report for the
// report writer's table names, any other name as it stands.
std::string_view tableCaption(std::string_view table) {
  static constexpr std::pair<std::string_view, std::string_view> kCaptions[] = {
      {"studies", "The per-study table"},
      {"studies rhi", "The per-study table, rhi"},
      {"studies rci", "The per-study table, rci"},
      {"leave-one-out", "The leave-one-out table"},
      {"Total", "The totals"},
      {"bounds",
       "The intervals \uff23\uff18, \uff2315 and \uff2316 (of single studies' "
       "correlations, not confidence intervals of r or rc)"},
      {"summary rhi", "The summary box in the rhi forms"},
      {"summary rci", "The summary box in the rci forms"},
      {"results", "The supplementary results"},
  };
  for (const auto& [name, words] : kCaptions) {
    if (name == table) return words;
  }
  // The result is the argument's own view here, so it lives no longer than the text passed in.
  return table;
}

std::string renderResultTables(std::span<const Field> fields,
                               const std::optional<FaultPlace>& fault) {
  const std::vector<Section> sections = group(fields);
  std::string out;
  // A rough guess to save reallocations, not a limit: 100 fields reserve 6496 bytes, and the
  // string still grows beyond that.
  out.reserve(fields.size() * 24 + 4096);
  for (size_t s = 0; s < sections.size(); ++s) {
    const Section& section = sections[s];
    out += "<section class=\"report-section\" id=\"section-" + std::to_string(s + 1) + "\"><h2>";
    text::appendEscaped(out, sectionHeading(section.name));
    out += "</h2>";
    for (size_t t = 0; t < section.tables.size(); ++t) {
      const bool lastTable = s + 1 == sections.size() && t + 1 == section.tables.size();
      // Numbered from 1 after merging, so the third table of the second section is "table-2-3" and
      // no two tables share an id.
      const std::string id = "table-" + std::to_string(s + 1) + '-' + std::to_string(t + 1);
      if (isBox(section)) {
        renderBox(out, section.tables[t], id, fault, lastTable);
      } else {
        renderTable(out, section, section.tables[t], id, fault, lastTable);
      }
    }
    out += "</section>";
  }
  return out;
}

}  // namespace zelvant::page
