/*
 * Turns small tables into analysis input through readClassicSheet and compares the result in full.
 * The read helper supplies the file name, a default layout and empty options, so most tests give
 * only the text. Each result is judged by status first: legacy means the text has no recognised
 * header, ready comes with records, labels and source lines, and rejected comes with a message.
 * Records are plain comma-separated numbers in the order of the layout, whatever the column order,
 * separator or decimal mark of the table. Messages are compared word for word, so a change of
 * wording has to be made here too.
 */
#include "command/classic_sheet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/xlsx.h"

namespace {

using zelvant::ClassicSheet;
using zelvant::ClassicSheetOptions;
using zelvant::readClassicSheet;
using zelvant::RecordLayout;
using Status = ClassicSheet::Status;

constexpr RecordLayout kTwoGroup = RecordLayout::twoGroup;
constexpr RecordLayout kCorrelation = RecordLayout::correlation;

ClassicSheet read(std::string_view text, RecordLayout layout = kTwoGroup,
                  const ClassicSheetOptions& options = {}) {
  return readClassicSheet(text, "review.csv", layout, options);
}

TEST(ClassicSheet, LegacyNumberLinesStayWithTheLegacyLoader) {
  // Whatever is no header naming a field: good records, blank-separated ones,
  // nothing, text the legacy loader rejects with its own message.
  for (const std::string_view text : {"10,9,2,2,20,21\r\n1,2,3,4,5,6\r\n", "1 2 3 4 5\n", "",
                                      "abc,1,2,3,4\n", "M\xFCller,1\n", "\"x,1\n"}) {
    // The invalid UTF-8 byte and the unclosed quote give legacy here, while the same faults below
    // a recognised header are rejected further down. The header decides which of the two applies.
    EXPECT_EQ(read(text).status, Status::legacy) << text;
  }
}

TEST(ClassicSheet, HeaderNamingsGiveTheLegacyRecords) {
  // Spellings such as 1e-2 and .5 show that a number's text goes into the record as written, not
  // reformatted.
  const std::string_view rows = "A,10.5,9,2.25,2,20,21\nB,1e-2,.5,1,1.5,12,15\n";
  for (const std::string_view header :
       {"study,mean1,mean2,sd1,sd2,n1,n2", "Study,M1I,M2I,SD1I,SD2I,N1I,N2I",
        "label,m1,m2,s1,s2,n1,n2", "study,n2,n1,sd2,sd1,mean2,mean1"}) {
    std::string text = std::string(header) + "\n" + std::string(rows);
    // The reversed header needs reversed cells too: A becomes 21,20,2,2.25,9,10.5, and the same
    // record 10.5,9,2.25,2,20,21 must still come out.
    if (header.find("n2,n1") != std::string_view::npos) {
      text = std::string(header) + "\nA,21,20,2,2.25,9,10.5\nB,15,12,1.5,1,.5,1e-2\n";
    }
    const ClassicSheet sheet = read(text);
    ASSERT_EQ(sheet.status, Status::ready) << header << ": " << sheet.message;
    EXPECT_EQ(sheet.records, "10.5,9,2.25,2,20,21\n1e-2,.5,1,1.5,12,15\n") << header;
    EXPECT_EQ(sheet.labels, (std::vector<std::string>{"A", "B"})) << header;
    EXPECT_EQ(sheet.lines, (std::vector<std::size_t>{2, 3})) << header;
  }
}

TEST(ClassicSheet, OnePooledSdGivesFiveItemRecords) {
  // Tabs separate the cells here. A lone sd stands in for the sd1 and sd2 pair, which shortens the
  // record from six items to five.
  const ClassicSheet sheet = read("author\tmean1\tmean2\tsd\tn1\tn2\nKim\t5\t4\t1.5\t30\t31\n");
  ASSERT_EQ(sheet.status, Status::ready) << sheet.message;
  EXPECT_EQ(sheet.records, "5,4,1.5,30,31\n");
  EXPECT_EQ(sheet.labels, std::vector<std::string>{"Kim"});
}

TEST(ClassicSheet, CorrelationsAndAEuropeanFile) {
  // With semicolons between cells the comma is a decimal mark, so 0,25 becomes 0.25. The plus sign
  // of +40 is kept, and the quoted semicolon stays inside the label.
  const ClassicSheet sheet =
      read("Studie;r;n1;n2\n\"M\xC3\xBCller; 2001\";0,25;+40;41\n", kCorrelation);
  ASSERT_EQ(sheet.status, Status::ready) << sheet.message;
  EXPECT_EQ(sheet.records, "0.25,+40,41\n");
  EXPECT_EQ(sheet.labels, std::vector<std::string>{"M\xC3\xBCller; 2001"});
}

TEST(ClassicSheet, TheLabelIsTheFirstTextColumnWithoutALabelHeader) {
  // The year column comes first but holds only numbers, so it is passed over and trial supplies
  // the labels.
  const ClassicSheet sheet =
      read("year,trial,r,n1,n2\n2001,Alpha,0.5,10,11\n2002,Beta,0.1,12,13\n", kCorrelation);
  ASSERT_EQ(sheet.status, Status::ready) << sheet.message;
  EXPECT_EQ(sheet.labels, (std::vector<std::string>{"Alpha", "Beta"}));
  // Without a text column the label list is empty, not a list of empty strings, so code that pairs
  // labels with records must check for that.
  const ClassicSheet unlabelled = read("r,n1,n2\n0.5,10,11\n", kCorrelation);
  EXPECT_TRUE(unlabelled.labels.empty());
}

TEST(ClassicSheet, ColumnsMapOtherHeaders) {
  std::string problem;
  ClassicSheetOptions options;
  // Spaces around the names are dropped, and "size A" finds the heading "size a", so case does not
  // matter. The mapping also outranks a heading that matches by itself: r is taken from corr
  // (0.3), not from the column called r (0.9).
  options.columns = zelvant::parseColumnMapping("r=corr, n1 = size A,n2=size B,study=Trial",
                                                kCorrelation, &problem);
  ASSERT_TRUE(problem.empty()) << problem;
  const ClassicSheet sheet =
      read("Trial,corr,size a,size b,r\nX,0.3,10,12,0.9\n", kCorrelation, options);
  ASSERT_EQ(sheet.status, Status::ready) << sheet.message;
  EXPECT_EQ(sheet.records, "0.3,10,12\n");
  EXPECT_EQ(sheet.labels, std::vector<std::string>{"X"});

  // A mapped heading that the file lacks rejects the table, and the message lists the headings
  // that are there.
  options.columns = {{"r", "rho"}};
  const ClassicSheet missing = read("corr,n1,n2\n0.3,10,12\n", kCorrelation, options);
  EXPECT_EQ(missing.status, Status::rejected);
  EXPECT_EQ(missing.message, "--columns 指定的標題「rho」不在檔案中;檔案中的欄位: corr, n1, n2");
}

TEST(ClassicSheet, BadColumnMappingsAreUsageProblems) {
  // In turn: no equals sign, no heading, no field, a field of the other layout, an unknown field,
  // and an empty item between commas. An empty mapping is also the default option, so a caller has
  // to look at the problem text to tell failure from no mapping.
  for (const std::string_view text : {"r", "r=", "=corr", "mean1=m", "rr=corr", "r=a,,n1=b"}) {
    std::string problem;
    EXPECT_TRUE(zelvant::parseColumnMapping(text, kCorrelation, &problem).empty()) << text;
    EXPECT_FALSE(problem.empty()) << text;
  }
}

TEST(ClassicSheet, BadTablesAreRejectedWithWhatIsWrongAndWhere) {
  struct Case {
    std::string_view text;
    RecordLayout layout;
    std::string_view message;
  };
  const Case cases[] = {
      {"study,mean1,mean2,sd1,n1,n2\nA,1,2,3,4,5\n", kTwoGroup,
       "缺少欄位 sd2 (需要 mean1, mean2, sd1, sd2 (或 sd), n1, n2);檔案中的欄位: study, mean1, "
       "mean2, sd1, n1, n2"},
      {"study,r,n1,n2\nA,0.5,10,11\n", kTwoGroup,
       "缺少欄位 mean1, mean2, sd1, sd2 (需要 mean1, mean2, sd1, sd2 (或 sd), n1, "
       "n2);檔案中的欄位: study, r, n1, n2"},
      {"study,r,n1,n2\nA,0.5,10,11\n\nB,0.5,1O,11\n", kCorrelation,
       "第4行「n1」欄的「1O」不是數字"},
      {"study;r;n1;n2\nA;0,5;10;11.5\n", kCorrelation, "第2行「n2」欄的「11.5」不是數字"},
      {"study,r,n1,n2\nA,nan,10,11\n", kCorrelation, "第2行「r」欄的「nan」不是數字"},
      {"study,r,n1,n2\n\"A,0.5,10,11\n", kCorrelation, "第2行開始的引號沒有結束"},
      {"study,r,n1,n2\nA,0.5,10,11\nM\xFCller,0.5,10,11\n", kCorrelation, "第3行不是 UTF-8 文字"},
      {"study,r,n1,n2\n", kCorrelation, "資料檔中沒有可分析的研究"},
  };
  for (const Case& c : cases) {
    const ClassicSheet sheet = read(c.text, c.layout);
    EXPECT_EQ(sheet.status, Status::rejected) << c.text;
    EXPECT_EQ(sheet.message, c.message) << c.text;
  }
}

TEST(ClassicSheet, RowsWithEmptyCellsAreLeftOutAndListed) {
  const ClassicSheet sheet =
      read("study,r,n1,n2\nA,0.5,,11\nB,0.1,10,11\n,,,12\nC,0.2,10,11\n", kCorrelation);
  ASSERT_EQ(sheet.status, Status::ready) << sheet.message;
  EXPECT_EQ(sheet.records, "0.1,10,11\n0.2,10,11\n");
  EXPECT_EQ(sheet.lines, (std::vector<std::size_t>{3, 5}));
  EXPECT_EQ(sheet.notes, (std::vector<std::string>{"第2行 (A)缺少 n1,不納入分析",
                                                   "第4行缺少 r、n1,不納入分析"}));

  // When no row is left the table is rejected, but the note stays to say why the row was dropped.
  const ClassicSheet none = read("study,r,n1,n2\nA,0.5,,11\n", kCorrelation);
  EXPECT_EQ(none.status, Status::rejected);
  EXPECT_EQ(none.notes.size(), 1U);
}

TEST(ClassicSheet, ReadsAWorkbook) {
  // An xlsx file is a zip archive, so it is opened in binary mode: newline translation on Windows
  // would alter its bytes.
  std::ifstream in(std::string(ZELVANT_SOURCE_DIR) + "/tests/sheet/fixtures/classic.xlsx",
                   std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const ClassicSheet sheet = readClassicSheet(bytes, "classic.xlsx", kTwoGroup, {});
  // A build without workbook support must refuse the file and advise CSV. The test ends there, as
  // the checks below need records.
  if (!sheet::xlsxSupported()) {
    EXPECT_EQ(sheet.status, Status::rejected);
    EXPECT_EQ(sheet.message, "此版本不讀取 xlsx 活頁簿,請另存為 CSV");
    return;
  }
  ASSERT_EQ(sheet.status, Status::ready) << sheet.message;
  EXPECT_EQ(sheet.records, "10.5,9,2.25,2,20,21\n1.2E-2,0.5,1,1.5,12,15\n");
  EXPECT_EQ(sheet.labels, (std::vector<std::string>{"Lee 1999", "Ode 2004"}));
}

}  // namespace
