/*
 * Checks how a list of arguments becomes an AnalyzeCommandLine. Each test goes through parse() and
 * looks at run first: when it is true the options and file names matter, when it is false
 * exitStatus and the captured output or error text do. The tests share no state, so their order is
 * free.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/analyze.h"

namespace zelvant {
namespace {

// The list starts after the command name, so its first element can be the data file. Defaulting to
// "en" keeps the English fragments matched below valid.
AnalyzeCommandLine parse(const std::vector<std::string>& arguments, std::string_view lang = "en") {
  return parseAnalyzeCommandLine(arguments, lang, "");
}

TEST(AnalyzeCommandLine, EveryLongOptionFillsItsField) {
  // Mixes "--method=DL" with the two-argument form, so both spellings must keep working.
  const AnalyzeCommandLine parsed = parse({"trials.csv",  "--measure", "RR",
                                           "--method=DL", "--columns", "ai=a,ci=c",
                                           "--label",     "Author",    "--knapp-hartung",
                                           "--level",     "90",        "--format",
                                           "csv",         "--table",   "model",
                                           "--delimiter", ";",         "--decimal",
                                           ",",           "--sheet",   "Data",
                                           "-o",          "out.txt"});
  ASSERT_TRUE(parsed.run) << parsed.standardError;
  const analyze::Options& o = parsed.options;
  EXPECT_EQ(parsed.dataFile, "trials.csv");
  EXPECT_EQ(parsed.output, "out.txt");
  EXPECT_EQ(o.measure, "RR");
  EXPECT_EQ(o.method, "DL");
  EXPECT_EQ(o.columns, "ai=a,ci=c");
  EXPECT_EQ(o.label, "Author");
  EXPECT_TRUE(o.knappHartung);
  EXPECT_EQ(o.level, 90);
  EXPECT_EQ(o.format, "csv");  // --format wins over the output's name
  EXPECT_EQ(o.table, "model");
  EXPECT_EQ(o.delimiter, ";");
  EXPECT_EQ(o.decimal, ",");
  EXPECT_EQ(o.sheet, "Data");
}

TEST(AnalyzeCommandLine, OutputNamePicksTheFormat) {
  // The extension is matched without regard to case (r.CSV gives csv), "-" falls back to text, and
  // an explicit --format beats r.json.
  const std::pair<std::vector<std::string>, std::string_view> cases[] = {
      {{"d.csv"}, "text"},
      {{"d.csv", "-o", "-"}, "text"},
      {{"d.csv", "-o", "r.json"}, "json"},
      {{"d.csv", "-o", "r.CSV"}, "csv"},
      {{"d.csv", "-o", "forest.svg"}, "svg"},
      {{"d.csv", "-o", "r.json", "--format", "text"}, "text"},
  };
  for (const auto& [arguments, format] : cases) {
    const AnalyzeCommandLine parsed = parse(arguments);
    ASSERT_TRUE(parsed.run);
    EXPECT_EQ(parsed.options.format, format) << arguments.back();
  }
}

TEST(AnalyzeCommandLine, HelpAndUsageErrorsInTheChosenLanguage) {
  const AnalyzeCommandLine help = parse({"--help"});
  EXPECT_FALSE(help.run);
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_NE(help.standardOutput.find("Usage: zelvant analyze"), std::string::npos);

  // --lang comes after -h and still overrides the "en" from parse(), so help can't be rendered
  // before the remaining arguments are read.
  const AnalyzeCommandLine chinese = parse({"-h", "--lang", "zh-TW"});
  EXPECT_NE(chinese.standardOutput.find("用法"), std::string::npos);

  struct Case {
    std::vector<std::string> arguments;
    std::string_view message;
  };
  // Messages are matched as fragments; for a bad or missing value, naming the option is enough.
  const Case cases[] = {
      {{}, "no data file given"},
      {{"d.csv", "--bogus"}, "unknown argument"},
      {{"d.csv", "--level", "high"}, "--level"},
      {{"d.csv", "--measure"}, "--measure"},
      {{"d.csv", "--lang", "fr"}, "--lang is en or zh-TW"},
  };
  for (const Case& c : cases) {
    const AnalyzeCommandLine parsed = parse(c.arguments);
    EXPECT_FALSE(parsed.run);
    // Usage errors exit with 2, while requested help exits with 0.
    EXPECT_EQ(parsed.exitStatus, 2);
    EXPECT_NE(parsed.standardError.find(c.message), std::string::npos) << parsed.standardError;
    EXPECT_NE(parsed.standardError.find("--help"), std::string::npos);
  }
}

}  // namespace
}  // namespace zelvant
