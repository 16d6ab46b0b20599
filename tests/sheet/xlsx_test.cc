/*
 * Exercises the xlsx reader at each stage: whole workbook bytes, XML parts already taken out,
 * cells already parsed, and the lookup of part paths. The tests flatten a result with rowsOf, so
 * one comparison covers header, cells and source line numbers together. Tests on the Xlsx fixture
 * are skipped in a build without xlsx support, the XlsxSupport test is skipped in a build with it,
 * and the XlsxCells tests run in both.
 */
#include "sheet/xlsx.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/read.h"

namespace {

using sheet::ErrorCode;
using sheet::Table;
using Rows = std::vector<std::vector<std::string>>;

// Binary mode matters because a workbook is zip data, which line-end translation would damage. A
// file that cannot be opened fails the calling test without stopping it; the caller goes on with
// an empty string.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(ZELVANT_SOURCE_DIR) + "/tests/sheet/fixtures/" + name,
                   std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each row starts with "@" and its line in the source, header first. That makes gaps visible: "@3"
// followed by "@5" shows that row 4 was absent and that the later row kept its own number.
Rows rowsOf(const Table& table) {
  Rows rows;
  std::vector<std::string> header{"@" + std::to_string(table.headerLine())};
  for (std::size_t c = 0; c < table.columnCount(); ++c) header.emplace_back(table.header(c));
  rows.push_back(header);
  for (std::size_t r = 0; r < table.rowCount(); ++r) {
    std::vector<std::string> row{"@" + std::to_string(table.line(r))};
    for (std::size_t c = 0; c < table.columnCount(); ++c) row.emplace_back(table.cell(r, c));
    rows.push_back(row);
  }
  return rows;
}

std::string worksheet(std::string_view rows) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
         std::string(rows) + "</sheetData></worksheet>";
}

// A skip in SetUp keeps the test body from running, so tests on this fixture need no check of
// their own for xlsx support.
class Xlsx : public testing::Test {
 protected:
  void SetUp() override {
    if (!sheet::xlsxSupported()) GTEST_SKIP() << "this build reads no xlsx";
  }
};

// The fixture's first sheet: shared and inline strings, a rich text, numbers
// in scientific notation, booleans, a formula's result, a cell missing from
// row 3 and a row (4) missing from the sheet; a cell beside the table (F5)
// under no header.
const Rows studiesSheet{{"@1", "study", "yi", "vi", "included"},
                        {"@2", "Smith & Jones 2001", "-0.25", "1.2345678901234501E-2", "TRUE"},
                        {"@3", "Wu 2010", "", "0.04", "FALSE"},
                        {"@5", "M\xC3\xBCller 2003", "0.25", "3", ""}};

TEST_F(Xlsx, ReadsTheFirstSheetFromMemory) {
  // Default options name no sheet, which selects the first one.
  const auto result = sheet::readXlsx(fixture("studies.xlsx"), {});
  ASSERT_TRUE(result.ok()) << result.error.detail;
  EXPECT_EQ(rowsOf(result.table), studiesSheet);
  EXPECT_EQ(result.table.decimal(), '.');
  // The header is stored as "included", so the lookup ignores case; 3 is the column index counted
  // from zero.
  EXPECT_EQ(result.table.findColumn("Included"), 3U);
}

TEST_F(Xlsx, ReadsANamedSheetAndListsTheSheetsOfAWrongName) {
  sheet::ReadOptions options;
  // The workbook spells this sheet "Notes", as the error detail below shows, so sheet names match
  // without regard to case.
  options.sheet = "notes";
  const auto notes = sheet::readXlsx(fixture("studies.xlsx"), options);
  ASSERT_TRUE(notes.ok()) << notes.error.detail;
  EXPECT_EQ(rowsOf(notes.table), (Rows{{"@1", "note"}}));

  options.sheet = "Data";
  const auto missing = sheet::readXlsx(fixture("studies.xlsx"), options);
  EXPECT_EQ(missing.error.code, ErrorCode::noSheet);
  // For an unknown name the detail carries the workbook's sheet names, one to a line.
  EXPECT_EQ(missing.error.detail, "Studies\nNotes");
}

TEST_F(Xlsx, RefusesWhatIsNoWorkbook) {
  EXPECT_EQ(sheet::readXlsx("study,yi\n", {}).error.code, ErrorCode::notXlsx);
  EXPECT_EQ(sheet::readXlsx("", {}).error.code, ErrorCode::notXlsx);
  EXPECT_EQ(sheet::readXlsx(fixture("no_workbook.zip"), {}).error.code, ErrorCode::notXlsx);
  std::string cut = fixture("studies.xlsx");
  // A zip keeps its directory of entries at the end, so the first half still begins like a
  // workbook but its parts can no longer be found.
  cut.resize(cut.size() / 2);
  EXPECT_EQ(sheet::readXlsx(cut, {}).error.code, ErrorCode::notXlsx);
}

TEST_F(Xlsx, ReadTableTellsAWorkbookFromText) {
  // The bytes decide here: a workbook is recognised under a name whose extension says nothing of
  // xlsx.
  const auto byContent = sheet::readTable(fixture("studies.xlsx"), "review.dat", {});
  ASSERT_TRUE(byContent.ok());
  EXPECT_EQ(rowsOf(byContent.table), studiesSheet);
  // The name decides in this case: text under an xlsx extension, in whatever case, is an error and
  // does not fall back to being read as text.
  EXPECT_EQ(sheet::readTable("study,yi\n", "review.XLSX", {}).error.code, ErrorCode::notXlsx);
  EXPECT_EQ(sheet::readTable("study,yi\nA,1\n", "review.csv", {}).table.rowCount(), 1U);
  const auto inPlace = sheet::readTableInPlace(fixture("studies.xlsx"), "review.dat", {});
  ASSERT_TRUE(inPlace.ok());
  EXPECT_EQ(rowsOf(inPlace.table), studiesSheet);
  // The cell is quoted and holds a doubled quote, which must come out as a single one, so the
  // in-place reading has to change the text and not just slice it.
  EXPECT_EQ(sheet::readTableInPlace("study,yi\n\"A\"\"\",1\n", "review.csv", {}).table.cell(0, 0),
            "A\"");
  // The length is given because the data holds zero bytes; a view built from the bare literal
  // would end at the first of them.
  EXPECT_EQ(sheet::readTable(std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10),
                             "review.xls", {})
                .error.code,
            ErrorCode::unsupportedFormat);
}

TEST_F(Xlsx, CellReferencesPlaceCells) {
  // The header starts on row 3 in column B; A4 stands left of the header's
  // first cell, so column A is an empty header; rows without r follow on.
  const std::string sheetXml = worksheet(
      "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>yi</t></is></c>"
      "<c r=\"D3\" t=\"inlineStr\"><is><t> vi </t></is></c></row>"
      "<row r=\"4\"><c r=\"A4\"><v>7</v></c><c r=\"D4\"><v>0.5</v></c></row>"
      "<row><c><v>1</v></c><c><v>2</v></c></row>"
      "<row r=\"9\"><c r=\"AA9\"><v>8</v></c></row>"
      "<row r=\"10\"><c r=\"C10\" t=\"inlineStr\"><is><t>  </t></is></c><c r=\"D10\" "
      "t=\"s\"/></row>");
  const auto result = sheet::readXlsxParts("", sheetXml, {});
  ASSERT_TRUE(result.ok()) << result.error.detail;
  // The row without a number follows row 4 and becomes 5, and its cells without references fill
  // columns A and B. Row 9 has only AA9, far right of the last header column D, and row 10 has
  // only blank cells, so neither yields a table row. The header " vi " loses its spaces.
  EXPECT_EQ(
      rowsOf(result.table),
      (Rows{{"@3", "", "yi", "", "vi"}, {"@4", "7", "", "", "0.5"}, {"@5", "1", "2", "", ""}}));
}

TEST_F(Xlsx, AnErrorCellReadsAsItsText) {
  // A formula's error (#N/A, #DIV/0!) is stored as a cell of type "e" with
  // the error's text, which the analysis then reads as the spreadsheet shows it.
  const std::string sheetXml = worksheet(
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>yi</t></is></c>"
      "<c r=\"B1\" t=\"inlineStr\"><is><t>vi</t></is></c></row>"
      "<row r=\"2\"><c r=\"A2\" t=\"e\"><f>NA()</f><v>#N/A</v></c>"
      "<c r=\"B2\" t=\"e\"><v>#DIV/0!</v></c></row>");
  const auto result = sheet::readXlsxParts("", sheetXml, {});
  ASSERT_TRUE(result.ok()) << result.error.detail;
  // The text in v is what counts; the formula NA() beside it does not appear.
  EXPECT_EQ(rowsOf(result.table), (Rows{{"@1", "yi", "vi"}, {"@2", "#N/A", "#DIV/0!"}}));
}

TEST_F(Xlsx, PrefixedElementsAndSharedRichText) {
  // The second entry is split into two runs that must join as "Lee 1999", with the leading space
  // of the second run kept. The text inside rPh is a phonetic hint and must not be added to the
  // string.
  const std::string shared =
      "<x:sst xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<x:si><x:t>study</x:t></x:si>"
      "<x:si><x:r><x:t>Lee</x:t></x:r><x:r><x:t xml:space=\"preserve\"> 1999</x:t></x:r>"
      "<x:rPh sb=\"0\" eb=\"1\"><x:t>reading</x:t></x:rPh></x:si></x:sst>";
  // Cells of type "s" hold an index into the shared strings counted from zero: 0 gives "study", 1
  // gives "Lee 1999".
  const std::string sheetXml =
      "<x:worksheet "
      "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>"
      "<x:row r=\"1\"><x:c r=\"A1\" t=\"s\"><x:v>0</x:v></x:c></x:row>"
      "<x:row r=\"2\"><x:c r=\"A2\" t=\"s\"><x:v>1</x:v></x:c></x:row>"
      "</x:sheetData></x:worksheet>";
  const auto result = sheet::readXlsxParts(shared, sheetXml, {});
  ASSERT_TRUE(result.ok()) << result.error.detail;
  EXPECT_EQ(rowsOf(result.table), (Rows{{"@1", "study"}, {"@2", "Lee 1999"}}));
}

TEST_F(Xlsx, BrokenPartsAreErrors) {
  struct Case {
    std::string shared;
    std::string sheetXml;
    ErrorCode code;
  };
  // Index 0 without shared strings and index 1 into a list of one are both out of range, and "1A"
  // has its digits before its letters. The last two sheets are well formed but hold no text, so
  // they report empty, not badXlsx.
  const Case cases[] = {
      {"", "<worksheet><sheetData><row>", ErrorCode::badXlsx},
      {"<sst><si>", worksheet(""), ErrorCode::badXlsx},
      {"", worksheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"), ErrorCode::badXlsx},
      {"<sst><si><t>a</t></si></sst>",
       worksheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>"), ErrorCode::badXlsx},
      {"", worksheet("<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>"), ErrorCode::badXlsx},
      {"", worksheet(""), ErrorCode::empty},
      {"", worksheet("<row r=\"1\"><c r=\"A1\"><v></v></c></row>"), ErrorCode::empty},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sheet::readXlsxParts(c.shared, c.sheetXml, {}).error.code, c.code) << c.sheetXml;
  }
}

TEST_F(Xlsx, LocatesTheParts) {
  // Sheet order and relationship order differ on purpose: sheet "A" comes first but points to
  // rId2, the second relationship. Pairing them by position instead of by Id would return b.xml
  // for it.
  const std::string workbook =
      "<workbook "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
      "<sheet name=\"A\" sheetId=\"1\" r:id=\"rId2\"/><sheet name=\"B b\" sheetId=\"2\" "
      "r:id=\"rId1\"/>"
      "</sheets></workbook>";
  const std::string relations =
      "<Relationships>"
      "<Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"/xl/worksheets/b.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"x/worksheet\" Target=\"worksheets/a.xml\"/>"
      "</Relationships>";
  const auto first = sheet::locateXlsxParts(workbook, relations, "");
  // A relative target is resolved against the xl folder, so "worksheets/a.xml" becomes
  // "xl/worksheets/a.xml". The other target starts with a slash, counts from the package root and
  // only loses that slash.
  EXPECT_EQ(first.sheetPath, "xl/worksheets/a.xml");
  // The relations list no shared strings; that leaves the path empty and is no error.
  EXPECT_EQ(first.sharedStringsPath, "");
  EXPECT_EQ(sheet::locateXlsxParts(workbook, relations, "b B").sheetPath, "xl/worksheets/b.xml");
  EXPECT_EQ(sheet::locateXlsxParts(workbook, relations, "C").error.code, ErrorCode::noSheet);
  EXPECT_EQ(sheet::locateXlsxParts("<workbook>", relations, "").error.code, ErrorCode::badXlsx);
}

TEST(XlsxSupport, ABuildWithoutXlsxSaysSo) {
  if (sheet::xlsxSupported()) GTEST_SKIP() << "this build reads xlsx";
  // The fixture is a real workbook, so the code reported must come from the build and not from bad
  // input.
  EXPECT_EQ(sheet::readXlsx(fixture("studies.xlsx"), {}).error.code, ErrorCode::xlsxNotSupported);
  EXPECT_EQ(sheet::readTable(fixture("studies.xlsx"), "studies.xlsx", {}).error.code,
            ErrorCode::xlsxNotSupported);
}

}  // namespace

namespace {

using Cell = sheet::XlsxCell;
// An empty number stands for a row element without r; such a row takes the number after the
// previous row's.
Cell rowOf(std::string_view number) { return Cell{Cell::Kind::row, number, false, {}, {}}; }
// The flag true says that a reference was present, even an empty one. So cellAt("", ...) is a bad
// reference and an error, while cellNext, with false, takes the next free column.
Cell cellAt(std::string_view reference, std::string_view type, std::string_view value) {
  return Cell{Cell::Kind::cell, reference, true, type, value};
}
Cell cellNext(std::string_view value) { return Cell{Cell::Kind::cell, {}, false, {}, value}; }

}  // namespace

// The cells a browser's own XML reading hands over give the table
// readXlsxParts gives for the same sheet (CellReferencesPlaceCells above),
// in every build: references, rows without numbers, shared strings trimmed,
// booleans, empty shared-string cells, cells beside the header.
TEST(XlsxCells, GiveTheTableOfTheSameSheet) {
  const std::vector<std::string_view> shared{"  study ", "Lee 1999"};
  // The header reaches column E here through shared string 0, "  study ", which is trimmed. E4 is
  // therefore inside the table, while AA9 still lies outside it.
  const std::vector<Cell> cells{
      rowOf("3"),
      cellAt("B3", "inlineStr", "yi"),
      cellAt("D3", "inlineStr", " vi "),
      cellAt("E3", "s", "0"),
      rowOf("4"),
      cellAt("A4", "", "7"),
      cellAt("D4", "", "0.5"),
      cellAt("E4", "s", "1"),
      rowOf(""),
      cellNext("1"),
      cellNext("2"),
      rowOf("9"),
      cellAt("AA9", "", "8"),
      rowOf("10"),
      cellAt("C10", "inlineStr", "  "),
      cellAt("D10", "s", ""),
      rowOf("11"),
      cellAt("B11", "b", "0"),
      cellAt("C11", "b", "1"),
  };
  const auto result = sheet::readXlsxCells(shared, cells, {});
  ASSERT_TRUE(result.ok()) << result.error.detail;
  // Rows 9 and 10 drop out, yet row 11 keeps its number. Its booleans 0 and 1 read as FALSE and
  // TRUE.
  EXPECT_EQ(rowsOf(result.table), (Rows{{"@3", "", "yi", "", "vi", "study"},
                                        {"@4", "7", "", "", "0.5", "Lee 1999"},
                                        {"@5", "1", "2", "", "", ""},
                                        {"@11", "", "FALSE", "TRUE", "", ""}}));
}

TEST(XlsxCells, BrokenCellsAreErrors) {
  struct Case {
    std::vector<Cell> cells;
    ErrorCode code;
    std::string detail;
  };
  const std::vector<std::string_view> shared{"a"};
  // The detail names the offending reference, or "shared string" when the index is past the single
  // entry or is not a number. No cells at all and one blank cell both give empty with no detail.
  const Case cases[] = {
      {{rowOf("1"), cellAt("1A", "", "1")}, ErrorCode::badXlsx, "cell 1A"},
      {{rowOf("1"), cellAt("", "", "1")}, ErrorCode::badXlsx, "cell "},
      {{rowOf("1"), cellAt("A1", "s", "1")}, ErrorCode::badXlsx, "shared string"},
      {{rowOf("1"), cellAt("A1", "s", "x")}, ErrorCode::badXlsx, "shared string"},
      {{}, ErrorCode::empty, ""},
      {{rowOf("1"), cellAt("A1", "", " ")}, ErrorCode::empty, ""},
  };
  for (const Case& c : cases) {
    const auto result = sheet::readXlsxCells(shared, c.cells, {});
    EXPECT_EQ(result.error.code, c.code) << c.detail;
    EXPECT_EQ(result.error.detail, c.detail);
  }
}
