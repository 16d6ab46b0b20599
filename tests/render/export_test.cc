// The CSV and JSON export read back against the fields the report's
// renderings receive in the same run: every record holds its field's place,
// value, text and position; each run's input records and fault are there; a
// second run in the same export is written for its own file. The process
// tests read whole exports with Python; these look at every member.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "config/programs.h"
#include "engine/memo.h"
#include "engine/report.h"
#include "engine/report_writer.h"
#include "engine/run_time_error.h"
#include "render/csv_export.h"
#include "render/field_log.h"
#include "render/json_export.h"
#include "render/place_texts.h"
#include "tests/support/study_fixture.h"
#include "text/csv.h"

namespace zelvant {
namespace {

using Rows = std::vector<std::array<float, 6>>;

std::string toCharsText(float value) {
  char buffer[64];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::vector<std::string> csvLines(const std::string& csv) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(csv.substr(start, end - start));
  }
  EXPECT_EQ(start, csv.size()) << "the CSV ends without a line end";
  return lines;
}

// One run into both exports, the fields kept beside them.
struct ExportedRun {
  std::string file;
  std::vector<FieldRecord> fields;
  std::optional<RunTimeFault> fault;
};

// How the report of a run ended.
struct ReportEnd {
  std::optional<RunTimeFault> fault;
  int line = 0;
  int offset = 0;
};

// Writes the report of `rows` for `renderings` alone (no Big5 bytes): the
// first is the report's own rendering, the others are added to it.
ReportEnd writeFor(const ProgramConfig& config, const Rows& rows,
                   const std::vector<ReportRendering*>& renderings) {
  testing::StudyFixture fixture(config, rows);
  Memo memo(fixture.analysis().k());
  fixture.analysis().memo = &memo;
  Report report(*renderings.front());
  for (std::size_t i = 1; i < renderings.size(); ++i) report.addRendering(*renderings[i]);
  ReportEnd end;
  try {
    writeReportBody(fixture.analysis(), report);
  } catch (const RunTimeFault& error) {
    end = ReportEnd{error, report.lineNumber(), report.columnNumber()};
  }
  return end;
}

// One run into both exports, each the report's one rendering as in `zelvant
// export`; the fields they are checked against come from a run of the same
// data through the report's path for several renderings.
ExportedRun exportRun(CsvExport& csv, JsonExport& json, const ProgramConfig& config,
                      const Rows& rows, const std::string& file) {
  const bool correlation = &config == &kZelvant4Config;
  ExportRunStart start;
  start.dataFile = file;
  start.analysis = correlation ? "correlations" : "directional";
  start.inputColumns = correlation
                           ? std::vector<std::string_view>{"r", "n1", "n2"}
                           : std::vector<std::string_view>{"m1", "m2", "s1", "s2", "n1", "n2"};
  start.studies = static_cast<int>(rows.size());
  for (const auto& row : rows) {
    start.input.insert(start.input.end(), row.begin() + (correlation ? 3 : 0), row.end());
  }
  std::optional<ExportFault> fault;
  for (ExportWriter* writer :
       {static_cast<ExportWriter*>(&csv), static_cast<ExportWriter*>(&json)}) {
    writer->startRun(start);
    const ReportEnd end = writeFor(config, rows, {writer});
    fault.reset();
    if (end.fault) {
      fault = ExportFault{std::string(messageText(end.fault->error)), end.fault->place, end.line,
                          end.offset};
    }
    writer->endRun(fault);
  }
  FieldLog log;
  ReportRendering nothing;
  ExportedRun run{file, {}, writeFor(config, rows, {&log, &nothing}).fault};
  run.fields = log.fields();
  return run;
}

// The CSV row and the JSON object of every field of `run`, in order.
void expectFieldRecords(const ExportedRun& run, const std::vector<std::string>& csv,
                        const nlohmann::json& json) {
  const std::string file = text::csvField(run.file) + ",";
  std::vector<std::string> rows;
  for (const std::string& line : csv) {
    if (line.starts_with(file + "field,")) rows.push_back(line);
  }
  ASSERT_EQ(rows.size(), run.fields.size()) << run.file;
  ASSERT_EQ(json["fields"].size(), run.fields.size()) << run.file;
  for (std::size_t i = 0; i < run.fields.size(); ++i) {
    const FieldRecord& f = run.fields[i];
    const FieldPlace& p = f.place;
    const std::string study = p.study > 0 ? std::to_string(p.study) : "";
    EXPECT_EQ(rows[i], file + "field," + text::csvField(p.section) + "," + text::csvField(p.table) +
                           "," + study + "," + text::csvField(p.row) + "," +
                           text::csvField(p.label) + "," + text::csvField(p.codeName) + "," +
                           toCharsText(f.value) + "," + text::csvField(f.text) + "," +
                           std::to_string(f.line) + "," + std::to_string(f.offset))
        << run.file << " field " << i;
    const nlohmann::json& j = json["fields"][i];
    const nlohmann::json expectedStudy =
        p.study > 0 ? nlohmann::json(p.study) : nlohmann::json(nullptr);
    EXPECT_TRUE(j["section"] == p.section && j["table"] == p.table && j["study"] == expectedStudy &&
                j["row"] == p.row && j["label"] == p.label && j["code"] == p.codeName &&
                j["value"].get<double>() == std::stod(toCharsText(f.value)) &&
                j["text"] == f.text && j["line"] == f.line && j["column"] == f.offset)
        << run.file << " field " << i << ": " << j.dump();
  }
}

TEST(Export, EveryRecordHoldsItsFieldAndEachRunItsOwnFile) {
  std::string csvBytes;
  std::string jsonBytes;
  CsvExport csv([&](std::string_view piece) { csvBytes += piece; });
  JsonExport json([&](std::string_view piece) { jsonBytes += piece; }, "1.0.0");
  // The size totals stand in four tables with the same columns; the second
  // run's file needs quotes in CSV.
  const std::vector<ExportedRun> runs = {
      exportRun(csv, json, kZelvant2Config, testing::kTwoStudyExample, "two.txt"),
      exportRun(csv, json, kZelvant4Config, testing::kCorrelationExample, "r, \"2\".txt"),
  };
  csv.finish();
  json.finish();

  const std::vector<std::string> lines = csvLines(csvBytes);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "file,record,section,table,study,row,label,code,value,text,line,column");
  const nlohmann::json document = nlohmann::json::parse(jsonBytes);
  EXPECT_EQ(document["version"], "1.0.0");
  ASSERT_EQ(document["runs"].size(), 2u);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    ASSERT_FALSE(runs[r].fault) << runs[r].file;
    EXPECT_EQ(document["runs"][r]["file"], runs[r].file);
    EXPECT_TRUE(document["runs"][r]["fault"].is_null());
    expectFieldRecords(runs[r], lines, document["runs"][r]);
  }
  // The input records as loaded: study 2's n2 of each run.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "two.txt,input,,input,2,,n2,n2,15,,,"),
            lines.end());
  EXPECT_NE(
      std::find(lines.begin(), lines.end(), "\"r, \"\"2\"\".txt\",input,,input,2,,r,r,-0.12,,,"),
      lines.end());
  EXPECT_EQ(document["runs"][0]["input"]["studies"][1],
            nlohmann::json::parse("[11, 10, 2, 3, 20, 15]"));
  EXPECT_EQ(document["runs"][1]["input"]["studies"][1][0].get<double>(), std::stod("-0.12"));
}

TEST(Export, AFaultFollowsTheFieldsComputedBeforeIt) {
  std::string csvBytes;
  std::string jsonBytes;
  CsvExport csv([&](std::string_view piece) { csvBytes += piece; });
  JsonExport json([&](std::string_view piece) { jsonBytes += piece; }, "1.0.0");
  const ExportedRun run =
      exportRun(csv, json, kZelvant2Config, {{12, 10, 4, 4, 10, 10}}, "one.txt");
  csv.finish();
  json.finish();
  ASSERT_TRUE(run.fault && run.fault->place);

  const std::vector<std::string> lines = csvLines(csvBytes);
  const nlohmann::json document = nlohmann::json::parse(jsonBytes);
  expectFieldRecords(run, lines, document["runs"][0]);
  const auto fault = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("one.txt,fault,");
  });
  ASSERT_NE(fault, lines.end());
  EXPECT_TRUE(fault[-1].starts_with("one.txt,field,")) << "the fault follows the last field";
  EXPECT_TRUE(
      fault->starts_with("one.txt,fault,Hedges&Olkin(1985),leave-one-out,1,,Qi,Qi,,除數為 0,"))
      << *fault;
  const nlohmann::json& jsonFault = document["runs"][0]["fault"];
  EXPECT_EQ(jsonFault["message"], "除數為 0");
  EXPECT_EQ(jsonFault["table"], "leave-one-out");
  EXPECT_EQ(jsonFault["study"], 1);
  EXPECT_EQ(jsonFault["code"], "Qi");
}

// A cache whose texts say which place they were made for ("3:label/Σ in
// table": the column, its label, the row and the table), counting how many it
// made.
class PlaceTextCacheTest : public ::testing::Test {
 protected:
  std::string text(const TableLayout& layout, const std::vector<ColumnLabel>& columns,
                   std::size_t column, std::string_view row) {
    FieldPlace place;
    place.layout = &layout;
    place.columnLabel = &columns[column];
    place.column = static_cast<int>(column);
    place.row = row;
    return std::string(cache_(place, make_).beforeStudy.text());
  }
  static std::string expected(std::size_t column, std::string_view label, std::string_view row,
                              std::string_view table = "table") {
    return std::to_string(column) + ":" + std::string(label) + "/" + std::string(row) + " in " +
           std::string(table);
  }

  PlaceTextCache cache_;
  int made_ = 0;
  std::function<PlaceTexts(const FieldPlace&)> make_ = [this](const FieldPlace& place) {
    ++made_;
    PlaceTexts texts;
    texts.beforeStudy =
        RecordPiece(expected(static_cast<std::size_t>(place.column),
                             place.columnLabel ? place.columnLabel->label : std::string_view(),
                             place.row, place.layout ? place.layout->name : std::string_view()));
    return texts;
  };
};

// Texts for places of many columns: more than the cache holds at first, so
// that it grows; each place keeps its own texts, each made once.
TEST_F(PlaceTextCacheTest, KeepsEachPlaceOnceAndGrows) {
  static const std::vector<ColumnLabel> columns(600, ColumnLabel{"label", "code"});
  static const TableLayout layout{"section", "table", "合計", columns};
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::string_view row : {"", "Σ", "rci"}) {
      for (std::size_t c = 0; c < columns.size(); ++c) {
        ASSERT_EQ(text(layout, columns, c, row), expected(c, "label", row));
      }
    }
  }
  EXPECT_EQ(made_, 3 * 600);
  // A place without declarations is made each time.
  cache_(FieldPlace{}, make_);
  cache_(FieldPlace{}, make_);
  EXPECT_EQ(made_, 3 * 600 + 2);
  cache_.clear();
  EXPECT_EQ(text(layout, columns, 0, ""), expected(0, "label", ""));
  EXPECT_EQ(made_, 3 * 600 + 3);
}

// Rows that follow each other: a row of the same table and columns takes the
// texts its column had in the row before; a row of other columns, or of
// another label (even one written at the same address), has its own.
TEST_F(PlaceTextCacheTest, FollowingRowsTellTheirColumnsApart) {
  static const std::vector<ColumnLabel> studyColumns{{"a", "a"}, {"b", "b"}};
  static const std::vector<ColumnLabel> totalsColumns{{"sum a", "sumA"}, {"sum b", "sumB"}};
  static const TableLayout layout{"section", "table", "合計", studyColumns};
  for (int study = 0; study < 3; ++study) {
    EXPECT_EQ(text(layout, studyColumns, 0, ""), expected(0, "a", ""));
    EXPECT_EQ(text(layout, studyColumns, 1, ""), expected(1, "b", ""));
  }
  EXPECT_EQ(made_, 2);
  // The same row, other columns.
  EXPECT_EQ(text(layout, totalsColumns, 0, ""), expected(0, "sum a", ""));
  EXPECT_EQ(text(layout, totalsColumns, 1, ""), expected(1, "sum b", ""));
  std::string label = "Σ";
  EXPECT_EQ(text(layout, totalsColumns, 0, label), expected(0, "sum a", "Σ"));
  label = "ρ";  // as long as "Σ", at the same address
  EXPECT_EQ(text(layout, totalsColumns, 0, label), expected(0, "sum a", "ρ"));
  EXPECT_EQ(text(layout, studyColumns, 1, ""), expected(1, "b", ""));
  // Another table over the same columns (as the size totals of several
  // tables are), with the same row label.
  static const TableLayout other{"section", "other", "合計", studyColumns};
  EXPECT_EQ(text(other, studyColumns, 1, ""), expected(1, "b", "", "other"));
  EXPECT_EQ(made_, 7);
}

// A record longer than the writer's buffer (a file name of 2 MiB) is written
// whole.
TEST(Export, ARecordLongerThanTheBufferIsWrittenWhole) {
  std::string bytes;
  int pieces = 0;
  CsvExport csv([&](std::string_view piece) {
    bytes += piece;
    ++pieces;
  });
  const std::string file(2 << 20, 'x');
  ExportRunStart start;
  start.dataFile = file;
  start.analysis = "directional";
  start.inputColumns = {"m1"};
  start.studies = 2;
  start.input = {1.5f, 2.5f};
  csv.startRun(start);
  csv.finish();
  const std::vector<std::string> lines = csvLines(bytes);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], file + ",input,,input,1,,m1,m1,1.5,,,");
  EXPECT_EQ(lines[2], file + ",input,,input,2,,m1,m1,2.5,,,");
  EXPECT_GE(pieces, 2);
}

}  // namespace
}  // namespace zelvant
