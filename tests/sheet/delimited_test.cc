/*
 * Pins down how delimited text becomes a Table, and which error code and line come back when it
 * cannot. Most tests pass a short text through read(), which parses it and flattens the table with
 * rowsOf(), so that one comparison covers header, cells and line numbers. Tests of errors and of
 * the detected delimiter or decimal call readDelimited() directly. Line numbers count from 1 in
 * the source text, including blank lines and breaks inside quotes, so they can differ from row
 * numbers.
 */
#include "sheet/delimited.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "sheet/number.h"

namespace {

using sheet::ErrorCode;
using sheet::readDelimited;
using sheet::ReadOptions;
using sheet::Table;

// The table's cells, row after row, with the line of each row in front.
std::vector<std::vector<std::string>> rowsOf(const Table& table) {
  // "study;yi\nA;1\n" becomes {"@1", "study", "yi"} and {"@2", "A", "1"}. The cells are copied
  // into strings, so the result outlives the table.
  std::vector<std::vector<std::string>> rows;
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

using Rows = std::vector<std::vector<std::string>>;

Rows read(std::string_view text, const ReadOptions& options = {}) {
  const auto result = readDelimited(text, options);
  // A gtest ASSERT needs a function returning void, so a failed read is reported here and the test
  // goes on.
  EXPECT_TRUE(result.ok()) << "error " << static_cast<int>(result.error.code) << " line "
                           << result.error.line;
  return rowsOf(result.table);
}

TEST(DelimiterDetection, TheHeaderLineDecidesDelimiterAndDecimal) {
  struct Case {
    std::string_view header;
    char delimiter;
    char decimal;
  };
  // The decimal follows from the delimiter: a comma with semicolons, otherwise a point. In
  // "a;b,c;d" two semicolons beat one comma, and in "study, year\tyi\tvi\tn" three tabs do.
  const Case cases[] = {
      {"study,yi,vi", ',', '.'},
      {"study\tyi\tvi", '\t', '.'},
      {"study;yi;vi", ';', ','},
      {"study", ',', '.'},                   // one column
      {"\"a,b,c\";d;e", ';', ','},           // commas inside quotes do not count
      {"\"x;y\",\"mean; sd\",n", ',', '.'},  // nor semicolons
      {"a;b,c;d", ';', ','},                 // the most frequent wins
      {"a\tb,c", '\t', '.'},                 // a tie goes to tab
      {"a;b,c", ';', ','},                   // then to semicolon
      {"study, year\tyi\tvi\tn", '\t', '.'},
  };
  for (const Case& c : cases) {
    // The second line gives the table a row, and its single cell is no error under a wider header.
    const std::string text = std::string(c.header) + "\nx\n";
    const auto result = readDelimited(text, {});
    ASSERT_TRUE(result.ok()) << c.header;
    EXPECT_EQ(result.table.delimiter(), c.delimiter) << c.header;
    EXPECT_EQ(result.table.decimal(), c.decimal) << c.header;
  }
}

TEST(DelimiterDetection, BlankLinesBeforeTheHeaderAreNotTheHeader) {
  EXPECT_EQ(read("\n  \r\nstudy;yi\nA;1\n"), (Rows{{"@3", "study", "yi"}, {"@4", "A", "1"}}));
}

TEST(DelimiterDetection, OptionsOverrideWhatTheHeaderSuggests) {
  // Left to detection, "a,b;c" would tie, go to the semicolon and bring a decimal comma with it;
  // the options keep the point.
  ReadOptions semicolonWithPoint;
  semicolonWithPoint.delimiter = ';';
  semicolonWithPoint.decimal = '.';
  const auto result = readDelimited("a,b;c\n1.5;2\n", semicolonWithPoint);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.table.decimal(), '.');
  EXPECT_EQ(rowsOf(result.table), (Rows{{"@1", "a,b", "c"}, {"@2", "1.5", "2"}}));

  ReadOptions tabWithComma;
  // Setting just the decimal leaves the delimiter to detection, which still finds the tab.
  tabWithComma.decimal = ',';
  const auto european = readDelimited("a\tb\n1,5\t2\n", tabWithComma);
  ASSERT_TRUE(european.ok());
  EXPECT_EQ(european.table.delimiter(), '\t');
  EXPECT_EQ(sheet::parseNumber(european.table.cell(0, 0), european.table.decimal()), 1.5);
}

TEST(DelimiterDetection, ADelimiterThatCannotSeparateCellsIsRefused) {
  // In turn: a delimiter equal to the decimal, the quote, a line break, a blank, and a decimal
  // that is neither point nor comma.
  for (const auto& [delimiter, decimal] : std::vector<std::pair<char, char>>{
           {',', ','}, {'"', '.'}, {'\n', '.'}, {' ', '.'}, {';', 'x'}}) {
    ReadOptions options;
    options.delimiter = delimiter;
    options.decimal = decimal;
    EXPECT_EQ(readDelimited("a,b\n1,2\n", options).error.code, ErrorCode::badOptions)
        << static_cast<int>(delimiter) << " " << decimal;
  }
  ReadOptions commaDecimal;
  commaDecimal.decimal = ',';  // the detected comma delimiter cannot also be the decimal
  EXPECT_EQ(readDelimited("a,b\n1,2\n", commaDecimal).error.code, ErrorCode::badOptions);
}

TEST(Quoting, QuotedCellsKeepDelimitersQuotesAndLineBreaks) {
  const std::string_view text =
      "study,note,n\n"
      "\"Smith, J\",\"said \"\"no\"\" twice\",12\n"
      "\"\",\"two\nlines\",\"\"\"\"\n"
      "  \"padded\"  ,x\"y,3\n";
  EXPECT_EQ(read(text), (Rows{{"@1", "study", "note", "n"},
                              {"@2", "Smith, J", "said \"no\" twice", "12"},
                              {"@3", "", "two\nlines", "\""},
                              {"@5", "padded", "x\"y", "3"}}));
}

TEST(Quoting, AQuotedHeaderCellMayHoldTheDelimiter) {
  EXPECT_EQ(read("\"a;b\";c\n1;2\n"), (Rows{{"@1", "a;b", "c"}, {"@2", "1", "2"}}));
}

TEST(Quoting, BrokenQuotesNameTheirLine) {
  struct Case {
    std::string_view text;
    ErrorCode code;
    std::size_t line;
  };
  const Case cases[] = {
      {"a,b\n1,2\n3,\"open\n\nstill open", ErrorCode::unclosedQuote, 3},
      {"\"a,b\n", ErrorCode::unclosedQuote, 1},
      {"a,b\n1,2\n\"x\"y,2\n", ErrorCode::textAfterQuote, 3},
      {"a,b\n\"two\nlines\" z,2\n", ErrorCode::textAfterQuote, 3},
  };
  for (const Case& c : cases) {
    const auto result = readDelimited(c.text, {});
    EXPECT_EQ(result.error.code, c.code) << c.text;
    EXPECT_EQ(result.error.line, c.line) << c.text;
  }
}

TEST(LineEnds, CrLfLfAndCrGiveTheSameTable) {
  const Rows expected{{"@1", "study", "yi"}, {"@2", "A", "1"}, {"@4", "B", "2"}};
  EXPECT_EQ(read("study,yi\nA,1\n\nB,2\n"), expected);
  EXPECT_EQ(read("study,yi\r\nA,1\r\n\r\nB,2\r\n"), expected);
  EXPECT_EQ(read("study,yi\rA,1\r\rB,2"), expected);
}

TEST(LineEnds, RowsKeepTheLineTheyStartOnAcrossQuotedLineBreaks) {
  const std::string_view text =
      "study,note\r\n"
      "A,\"one\r\ntwo\r\nthree\"\r\n"
      "\r\n"
      "B,\"x\ny\"\n"
      "C,z\n";
  const Rows rows = read(text);
  EXPECT_EQ(rows, (Rows{{"@1", "study", "note"},
                        {"@2", "A", "one\r\ntwo\r\nthree"},
                        {"@6", "B", "x\ny"},
                        {"@8", "C", "z"}}));
}

TEST(Encoding, AByteOrderMarkIsNotPartOfTheFirstHeader) {
  const auto result = readDelimited("\xEF\xBB\xBFStudy;yi\nA;0,5\n", {});
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.table.header(0), "Study");
  // The lookup would fail if the three mark bytes were still in front of the name.
  EXPECT_EQ(result.table.findColumn("study"), 0U);
}

TEST(Encoding, TextThatIsNotUtf8NamesItsLine) {
  struct Case {
    std::string_view text;
    std::size_t line;
  };
  const Case cases[] = {
      {"study,yi\nA,1\nM\xFCller,2\n", 3},   // Latin-1
      {"a\r\nb\r\n\xC3(\r\n", 3},            // lead byte without continuation
      {"a\n\"x\ny\"\n\xC0\x80\n", 4},        // overlong NUL, after a quoted line break
      {"\xED\xA0\x80", 1},                   // a surrogate
      {"a\nb\xF5\x80\x80\x80", 2},           // beyond U+10FFFF
      {"a\nb\xF4\x90\x80\x80", 2},           // beyond U+10FFFF from F4
      {"a\nb\xE2\x82", 2},                   // cut short by the end
      {"a\rb\r\x80", 3},                     // a continuation alone
      {"0123456789abcdef\n0123456\xFF", 2},  // past the eight-byte fast path
  };
  for (const Case& c : cases) {
    const auto result = readDelimited(c.text, {});
    EXPECT_EQ(result.error.code, ErrorCode::notUtf8) << c.text;
    EXPECT_EQ(result.error.line, c.line) << c.text;
  }
}

TEST(Encoding, WellFormedUtf8IsKept) {
  // The literal is split before "e" because a hex escape takes every hex digit that follows, so
  // \x9F and e would run together into one escape.
  EXPECT_EQ(read("Studie;Gr\xC3\xB6\xC3\x9F"
                 "e\n\xE4\xB8\xAD\xE6\x96\x87 \xE2\x82\xAC;\xF0\x9D\x84\x9E\n"),
            (Rows{{"@1", "Studie",
                   "Gr\xC3\xB6\xC3\x9F"
                   "e"},
                  {"@2", "\xE4\xB8\xAD\xE6\x96\x87 \xE2\x82\xAC", "\xF0\x9D\x84\x9E"}}));
  // The edges of the valid range: U+FFFF, the last of three bytes, U+10FFFF, the last of all, and
  // U+0800, the first that needs three bytes. npos means that nothing invalid was found.
  EXPECT_EQ(sheet::firstInvalidUtf8("\xEF\xBF\xBF\xF4\x8F\xBF\xBF\xE0\xA0\x80"),
            std::string_view::npos);
}

TEST(European, SemicolonsAndDecimalCommas) {
  const auto result = readDelimited("Studie;yi;vi\n\"M\xC3\xBCller; 2001\";-0,25;1,5e-2\n", {});
  ASSERT_TRUE(result.ok());
  const Table& table = result.table;
  EXPECT_EQ(table.cell(0, 0), "M\xC3\xBCller; 2001");
  // The decimal found for the table has to be handed to parseNumber, as the cells keep their text
  // "-0,25" and "1,5e-2".
  EXPECT_EQ(sheet::parseNumber(table.cell(0, 1), table.decimal()), -0.25);
  EXPECT_EQ(sheet::parseNumber(table.cell(0, 2), table.decimal()), 0.015);
}

TEST(Cells, BlanksAroundCellsAreIgnoredButTabsSeparateATabFile) {
  // With commas as delimiter a tab is a blank to be trimmed. With tabs the row has three cells,
  // and the empty third is dropped because the header has two.
  EXPECT_EQ(read(" study , yi \nA\t , \t1 \n"), (Rows{{"@1", "study", "yi"}, {"@2", "A", "1"}}));
  EXPECT_EQ(read("study\tyi\n A \t\t\n"), (Rows{{"@1", "study", "yi"}, {"@2", "A", ""}}));
}

TEST(Cells, BlankLinesAndRowsOfEmptyCellsAreSkipped) {
  EXPECT_EQ(read("study;yi\n\n   \n;;\n A ; 1\n;\n"),
            (Rows{{"@1", "study", "yi"}, {"@5", "A", "1"}}));
}

TEST(Cells, ShortRowsArePaddedAndEmptyTrailingCellsDropped) {
  // The two empty cells at the end of the header are dropped, leaving three columns. A row is kept
  // as soon as one cell is filled, so the last one stays with two empty cells in front.
  EXPECT_EQ(read("study,yi,vi,,\nA,1\nB,2,3,,,\n,,4\n"), (Rows{{"@1", "study", "yi", "vi"},
                                                               {"@2", "A", "1", ""},
                                                               {"@3", "B", "2", "3"},
                                                               {"@4", "", "", "4"}}));
}

TEST(Cells, ARowWithMoreFilledCellsThanTheHeaderIsAnError) {
  // An unquoted comma in a name shifts the row's cells.
  const auto result = readDelimited("study,yi\nA,1\nSmith, J,2,\n", {});
  // The row splits into "Smith", "J", "2" and an empty cell. The empty one does not count, so the
  // detail reads three filled cells against two columns.
  EXPECT_EQ(result.error.code, ErrorCode::tooManyCells);
  EXPECT_EQ(result.error.line, 3U);
  EXPECT_EQ(result.error.detail, "3/2");
}

TEST(EmptyInput, NoHeaderIsAnError) {
  // Blanks, line ends, a byte order mark or delimiters without any text between them do not make a
  // header.
  for (const std::string_view text : {"", "\xEF\xBB\xBF", "\n\n", " \r\n\t\r\n", ",,\n , \n"}) {
    EXPECT_EQ(readDelimited(text, {}).error.code, ErrorCode::empty) << text;
  }
}

TEST(EmptyInput, AHeaderAloneIsATableWithoutRows) {
  // The last text has a blank line and a row of empty cells below the header, and neither becomes
  // a row.
  for (const std::string_view text : {"study,yi", "study,yi\n", "study,yi\r\n\r\n,\n"}) {
    const auto result = readDelimited(text, {});
    ASSERT_TRUE(result.ok()) << text;
    EXPECT_EQ(result.table.columnCount(), 2U);
    EXPECT_EQ(result.table.rowCount(), 0U);
  }
}

TEST(TableObject, FindsColumnsWithoutCaseAndSurvivesCopies) {
  // Declared outside the block so that it outlives the table it is copied from; its cells must not
  // refer to that table's storage.
  Table copy;
  {
    std::string text = "Study,YI,\"vi\"\n\"A \"\"x\"\"\",1,2\n";
    auto result = sheet::readDelimitedInPlace(std::move(text), {});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.table.findColumn("yi"), 1U);
    EXPECT_EQ(result.table.findColumn("VI"), 2U);
    EXPECT_EQ(result.table.findColumn("sei"), std::nullopt);
    // The copy is taken before the next line moves from result.table, so copying and moving are
    // both tested on the same contents.
    copy = result.table;
    Table moved(std::move(result.table));
    EXPECT_EQ(moved.cell(0, 0), "A \"x\"");
  }
  EXPECT_EQ(rowsOf(copy), (Rows{{"@1", "Study", "YI", "vi"}, {"@2", "A \"x\"", "1", "2"}}));
}

TEST(Lines, OffsetsAreCountedInLines) {
  const std::string_view text = "a\r\nb\nc\rd";
  const std::size_t expected[] = {1, 1, 1, 2, 2, 3, 3, 4};
  for (std::size_t offset = 0; offset < text.size(); ++offset) {
    EXPECT_EQ(sheet::lineOfOffset(text, offset), expected[offset]) << offset;
  }
}

}  // namespace
