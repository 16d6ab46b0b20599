/*
 * Runs the whole analysis on small tables held in memory and checks what comes back in the
 * Outcome: exit status, output and messages. Most tests of values go through runJson, which parses
 * the JSON output, often on the shared table kCounts; CSV output is read back with
 * sheet::readTable and compared with the JSON. Refused input must give a status other than 0, a
 * message naming the place and no output. The last tests pass a callback that receives the output
 * in pieces, and join the pieces to compare them with the output of a run without one.
 */
#include "analyze/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sheet/read.h"

namespace analyze {
namespace {

using json = nlohmann::ordered_json;  // keys in the order written

// The other options keep their defaults. Plain default options, without this helper, give the text
// summary.
Options withFormat(std::string_view format) {
  Options options;
  options.format = std::string(format);
  return options;
}

// The options are a copy whose format is overwritten, so a caller may pass options that name no
// format. A failed run records a failure and then json::parse throws on the empty output, which
// ends the test.
json runJson(std::string_view csv, Options options = withFormat("json")) {
  options.format = "json";
  const Outcome outcome = run(csv, "data.csv", options);
  EXPECT_EQ(outcome.exitStatus, 0) << (outcome.messages.empty() ? "" : outcome.messages[0]);
  return json::parse(outcome.output);
}

// Five trials of counts (events and totals), one with an empty cell.
constexpr std::string_view kCounts =
    "Study,events1,total1,events2,total2\n"
    "Ames 1990,12,50,20,52\n"
    "Berg 1994,8,40,15,41\n"
    "Chan 1999,,30,9,31\n"
    "\"Diaz, Ortiz 2003\",20,100,31,98\n"
    "Egan 2008,0,25,4,27\n"
    "Fox 2011,30,120,41,118\n";

TEST(RunBadInput, EachGivesItsMessageAndNoOutput) {
  // Status 1 is trouble with the file or with how the options fit it, such as a header that is not
  // there; status 2 is an option that is wrong by itself or does not suit the measure.
  struct Case {
    std::string_view name;
    std::string csv;
    Options options;
    int status;
    std::vector<std::string_view> words;  // each is in the message
  };
  Options measureXyz;
  measureXyz.measure = "XYZ";
  Options methodXyz;
  methodXyz.method = "quick";
  Options measureOr;
  measureOr.measure = "OR";
  Options byGroup;
  byGroup.by = "group";
  Options measureMd;
  measureMd.measure = "MD";
  Options mhOnMeans;
  mhOnMeans.method = "MH";
  Options columnsMissing;
  columnsMissing.columns = "yi=logOR";
  // "pie" is no figure at all and gives status 2. "bubble" is one but needs a moderator, which is
  // missing here, and gives status 1.
  Options pie = withFormat("svg");
  pie.figure = "pie";
  Options bubbleWithout = withFormat("svg");
  bubbleWithout.figure = "bubble";
  const std::string means = "study,mean1,sd1,n1,mean2,sd2,n2\n";
  const Case cases[] = {
      {"not a number",
       "study,yi,vi\nA,0.1,0.02\nB,abc,0.1\n",
       {},
       1,
       {"data.csv", "line 3", "\"yi\"", "\"abc\"", "not a number"}},
      // A number in the other decimal mark: the message names --decimal.
      {"decimal points in a semicolon file",
       "study;yi;vi\nA;0.5;0.1\n",
       {},
       1,
       {"line 2", "\"0.5\" is not a number", "decimal mark was taken as \",\"", "--decimal ."}},
      {"decimal commas in a tab file",
       "study\tyi\tvi\nA\t0,5\t0,1\n",
       {},
       1,
       {"\"0,5\" is not a number", "--decimal ,"}},
      {"a number beyond a double",
       "study,yi,vi\nA,0.1,0.02\nB,-2.5E400,0.1\n",
       {},
       1,
       {"line 3", "\"-2.5E400\"", "too large a number"}},
      {"trailing junk", "study,yi,vi\nA,0.1,0.02x\n", {}, 1, {"line 2", "\"vi\"", "\"0.02x\""}},
      {"negative variance",
       "study,yi,vi\nA,0.1,-0.02\n",
       {},
       1,
       {"line 2", "\"vi\"", "\"-0.02\"", "out of range", "negative"}},
      {"negative SD", means + "A,1,-2,10,2,2,10\n", {}, 1, {"line 2", "\"sd1\"", "\"-2\""}},
      {"events above total",
       "study,events1,total1,events2,total2\nA,12,10,3,10\n",
       {},
       1,
       {"line 2", "\"events1\"", "\"12\"", "\"total1\"", "\"10\"", "events above the total"}},
      {"negative count", "study,ai,bi,ci,di\nA,1,2,-3,4\n", {}, 1, {"\"ci\"", "\"-3\""}},
      {"correlation outside",
       "study,r,n\nA,0.3,40\nB,1.2,30\n",
       {},
       1,
       {"line 3", "\"r\"", "\"1.2\"", "[-1, 1]"}},
      {"time not positive",
       "study,events1,time1,events2,time2\nA,3,0,4,100\n",
       {},
       1,
       {"line 2", "\"time1\"", "\"0\""}},
      {"no kind of data",
       "study,mean1,sd1,n1\nA,1,2,3\n",
       {},
       1,
       {"m1i, sd1i, n1i, m2i, sd2i, n2i", "yi, vi", "headers are: study, mean1, sd1, n1"}},
      {"measure lacks columns",
       "study,yi,vi\nA,0.1,0.02\n",
       measureOr,
       1,
       {"OR needs the columns ai, bi, ci, di | ai, n1i, ci, n2i", "headers are: study, yi, vi"}},
      {"columns names a missing header",
       "study,yi,vi\nA,0.1,0.02\n",
       columnsMissing,
       1,
       {"\"logOR\"", "headers are: study, yi, vi"}},
      {"not UTF-8", "study,yi,vi\nA,0.1,0.02\nB\xff,0.2,0.03\n", {}, 1, {"line 3", "UTF-8"}},
      {"unknown measure",
       "study,yi,vi\nA,0.1,0.02\n",
       measureXyz,
       2,
       {"\"XYZ\"", "OR, RR, RD, PETO, MD, SMD, ROM, ZCOR, COR, PLO, PR, IRR, GEN"}},
      {"unknown method",
       "study,yi,vi\nA,0.1,0.02\n",
       methodXyz,
       2,
       {"\"quick\"", "FE, DL, REML, ML, PM, HS, SJ, HE, EB, MH, PETO"}},
      {"MH on means", means + "A,1,2,10,2,2,10\n", mhOnMeans, 2, {"MH", "OR, RR or RD"}},
      {"empty file", "", {}, 1, {"data.csv", "empty"}},
      {"blank lines only", "\n\n", {}, 1, {"empty"}},
      {"header alone", "study,yi,vi\n", {}, 1, {"header line alone"}},
      {"every row left out", "study,yi,vi\nA,,0.1\nB,0.2,\n", {}, 1, {"no study is left"}},
      {"a figure that does not exist",
       "study,yi,vi\nA,0.1,0.02\n",
       pie,
       2,
       {"--figure", "\"pie\""}},
      // A variance of 0 cannot be weighted: the study is named, no code word.
      {"a variance of 0",
       "study,yi,vi\nA,0.1,0.02\nB,0.3,0\n",
       {},
       1,
       {"data.csv, line 3 (B)", "variance is 0"}},
      {"two SDs of 0 give a mean difference a variance of 0",
       means + "A,1,1,10,2,1,10\nB,1,0,10,2,0,10\n",
       measureMd,
       1,
       {"line 3 (B)", "variance is 0"}},
      // Each effect is a double, but their weighted sum is not: no estimate
      // is made up and the run does not end as if it had one.
      {"sums that overflow",
       "study,yi,vi\nA,1e308,0.1\nB,1e308,0.1\nC,-1e308,0.2\n",
       {},
       1,
       {"data.csv", "too large", "overflows"}},
      // A header used twice: the run does not pick one of the two columns.
      {"a role's header twice",
       "study,r,n,R\nA,0.1,10,0.2\nB,0.3,20,0.4\n",
       {},
       1,
       {"data.csv", "two columns are headed \"r\" (columns 2 and 4)", "rename one"}},
      {"a --by header twice",
       "study,yi,vi,group,group\nA,0.1,0.02,a,b\nB,0.3,0.04,b,a\n",
       byGroup,
       1,
       {"\"group\" (columns 4 and 5)"}},
      {"a bubble plot without a moderator",
       "study,yi,vi\nA,0.1,0.02\nB,0.3,0.04\n",
       bubbleWithout,
       1,
       {"data.csv", "--moderators"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = run(c.csv, "data.csv", c.options);
    EXPECT_EQ(outcome.exitStatus, c.status);
    EXPECT_TRUE(outcome.output.empty());
    // The words below are looked for in messages[0], which must exist; the checks above only
    // record their failures, so one case shows all that is wrong with it.
    ASSERT_FALSE(outcome.messages.empty());
    for (const std::string_view word : c.words) {
      EXPECT_NE(outcome.messages[0].find(word), std::string::npos)
          << "\"" << word << "\" not in: " << outcome.messages[0];
    }
  }
}

TEST(RunBadInput, EveryRowLeftOutIsListed) {
  const Outcome outcome = run("study,yi,vi\nA,,0.1\nB,0.2,\n", "data.csv", {});
  // The first message is the error itself; after it comes one for each row left out, in the file's
  // order: A without its effect, then B without its variance.
  ASSERT_EQ(outcome.messages.size(), 3u);
  EXPECT_NE(outcome.messages[1].find("line 2 (A)"), std::string::npos) << outcome.messages[1];
  EXPECT_NE(outcome.messages[2].find("line 3 (B)"), std::string::npos) << outcome.messages[2];
}

TEST(RunBadInput, ChineseMessagesNameTheSamePlace) {
  Options options;
  options.lang = Language::zhTW;
  const Outcome outcome = run("study,yi,vi\nA,abc,0.1\n", "data.csv", options);
  ASSERT_EQ(outcome.exitStatus, 1);
  // The Chinese message must hold both the line and the reason, the same two facts as the English
  // one.
  EXPECT_NE(outcome.messages[0].find("第 2 行"), std::string::npos) << outcome.messages[0];
  EXPECT_NE(outcome.messages[0].find("不是數字"), std::string::npos);
}

TEST(RunOmittedRows, ListedWithLineLabelAndCells) {
  Options options = withFormat("json");
  const Outcome outcome = run(kCounts, "data.csv", options);
  ASSERT_EQ(outcome.exitStatus, 0);
  const json result = json::parse(outcome.output);
  // Six rows less the one with an empty cell: k counts the studies analysed, not the rows of the
  // file.
  EXPECT_EQ(result["k"], 5);
  ASSERT_EQ(result["omitted"].size(), 1u);
  EXPECT_EQ(result["omitted"][0]["row"], 4);
  EXPECT_EQ(result["omitted"][0]["study"], "Chan 1999");
  EXPECT_EQ(result["omitted"][0]["reason"], "empty cells: events1");
  // The studies keep their file lines; the quoted label keeps its comma.
  EXPECT_EQ(result["studies"][2]["study"], "Diaz, Ortiz 2003");
  EXPECT_EQ(result["studies"][2]["row"], 5);
  // Outside the text, the rows left out are also told as messages.
  ASSERT_EQ(outcome.messages.size(), 1u);
  EXPECT_NE(outcome.messages[0].find("line 4 (Chan 1999)"), std::string::npos);
  EXPECT_NE(outcome.messages[0].find("events1"), std::string::npos);

  // The text summary lists the rows left out in its own output, so they must not come a second
  // time as messages.
  const Outcome text = run(kCounts, "data.csv", {});
  EXPECT_TRUE(text.messages.empty());
  EXPECT_NE(text.output.find("line 4 (Chan 1999): empty cells: events1"), std::string::npos)
      << text.output;
}

TEST(RunOmittedRows, MarksOfAMissingValueCountAsEmpty) {
  // R's NA and NaN, a spreadsheet's #N/A, N/A typed by hand: each row is
  // left out and listed with its mark; the other studies are analysed.
  Options options;
  options.lang = Language::en;
  options.by = "arm";
  const json result = runJson(
      "study,yi,vi,arm\nA,0.1,0.04,x\nB,NA,0.05,x\nC,0.2,#N/A,y\nD,0.3,0.02,N/A\n"
      "E,NaN,,y\nF,0.25,0.03,y\nG,0.15,0.06,x\n",
      options);
  EXPECT_EQ(result["k"], 3);
  const std::vector<std::pair<int, std::string>> expected{{3, "empty cells: yi (NA)"},
                                                          {4, "empty cells: vi (#N/A)"},
                                                          {5, "empty cells: arm (N/A)"},
                                                          {6, "empty cells: yi (NaN), vi"}};
  ASSERT_EQ(result["omitted"].size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(result["omitted"][i]["row"], expected[i].first);
    EXPECT_EQ(result["omitted"][i]["reason"], expected[i].second);
  }
  ASSERT_EQ(result["subgroups"].size(), 2u);  // x and y: no group "N/A"

  // An error of a formula is no missing value: it stops the run naming the cell.
  Options english;
  english.lang = Language::en;
  // The #DIV/0! stands where NA or #N/A would only leave the row out; here the whole run must fail
  // with status 1.
  const Outcome outcome = run("study,yi,vi\nA,0.1,0.04\nB,#DIV/0!,0.05\n", "data.csv", english);
  EXPECT_EQ(outcome.exitStatus, 1);
  ASSERT_FALSE(outcome.messages.empty());
  EXPECT_NE(outcome.messages[0].find("line 3, column \"yi\": \"#DIV/0!\" is not a number"),
            std::string::npos)
      << outcome.messages[0];
}

TEST(RunOmittedRows, MarksOfAMissingValueAreNoTextNoLabelAndSortLast) {
  // A column of years whose first cell is NA is still a column of numbers:
  // the authors' column gives the labels.
  const json byAuthor = runJson("year,author,yi,vi\nNA,Lee,0.1,0.04\n2001,Kim,0.2,0.05\n");
  // If NA counted as text, year would be the first text column and this label would be "NA"
  // instead of the author.
  EXPECT_EQ(byAuthor["studies"][0]["study"], "Lee");
  // A label marked NA names no study: it is numbered, and a row left out has none.
  const json numbered = runJson("study,yi,vi\nNA,0.1,0.04\nKim,0.3,0.02\nN/A,,0.03\n");
  // Only the study without a usable label gets a number, which is its position; the one beside it
  // keeps its own name.
  EXPECT_EQ(numbered["studies"][0]["study"], "Study 1");
  EXPECT_EQ(numbered["studies"][1]["study"], "Kim");
  ASSERT_EQ(numbered["omitted"].size(), 1u);
  // A row left out is no study, so it gets no number, and its label is null rather than the mark
  // "N/A".
  EXPECT_TRUE(numbered["omitted"][0]["study"].is_null());
  // --sort-by: numbers in order, the NA and the empty cell last in the file's order.
  Options cumulative;
  cumulative.cumulative = true;
  cumulative.sortBy = "dose";
  // The doses are 3, NA, 10, empty and 2. As numbers they give E (2), A (3), C (10); as text, 10
  // would come before 2. B and D have no number and follow in the order of the file.
  const json sorted = runJson(
      "study,yi,vi,dose\nA,0.1,0.04,3\nB,0.2,0.05,NA\nC,0.3,0.02,10\nD,0.25,0.03,\nE,0.15,0.06,2\n",
      cumulative);
  std::vector<std::string> order;
  for (const auto& row : sorted["cumulative"]) order.push_back(row["study"]);
  EXPECT_EQ(order, (std::vector<std::string>{"E", "A", "C", "B", "D"}));
}

TEST(RunOmittedRows, CellsThatGiveNoEffectSizeAreLeftOutAndListed) {
  // r = 1 has no Fisher z; the other three studies are analysed.
  const json result = runJson("study,r,n\nA,0.3,40\nB,1,30\nC,0.5,50\nD,0.2,20\n");
  // A correlation of 1 is within the range allowed, unlike 1.2, which stops the run. Its Fisher z
  // is infinite, so only that row is dropped.
  EXPECT_EQ(result["k"], 3);
  ASSERT_EQ(result["omitted"].size(), 1u);
  EXPECT_EQ(result["omitted"][0]["row"], 3);
  EXPECT_EQ(result["omitted"][0]["study"], "B");
  EXPECT_EQ(result["omitted"][0]["reason"], "no effect size from these cells");
  EXPECT_EQ(result["studies"][2]["study"], "D");
  EXPECT_EQ(result["studies"][2]["row"], 5);
}

TEST(RunJson, HasExactlyTheKeysAndNullForWhatDoesNotExist) {
  const json result = runJson(kCounts);
  // The JSON type keeps its keys in the order written, so comparing these vectors checks the order
  // of the keys as well as their names.
  std::vector<std::string> keys;
  for (const auto& item : result.items()) keys.push_back(item.key());
  // The small-study tests follow the model whenever there are 3 studies or more.
  EXPECT_EQ(keys, (std::vector<std::string>{"measure", "method", "test", "level", "k", "omitted",
                                            "studies", "model", "transformed", "trim_and_fill",
                                            "rank_test", "egger"}));
  EXPECT_EQ(result["measure"], "OR");
  EXPECT_EQ(result["method"], "REML");
  EXPECT_EQ(result["test"], "z");
  std::vector<std::string> model;
  for (const auto& item : result["model"].items()) model.push_back(item.key());
  // This is the list for a z test; with Knapp and Hartung's test "tval" takes the place of "zval".
  // A key must be added here when the model gains one.
  EXPECT_EQ(model, (std::vector<std::string>{
                       "estimate", "se",       "zval", "df",         "pval",       "ci_lb", "ci_ub",
                       "pi_lb",    "pi_ub",    "tau2", "tau2_ci_lb", "tau2_ci_ub", "tau",   "I2",
                       "I2_ci_lb", "I2_ci_ub", "H2",   "QE",         "QE_df",      "QE_p"}));
  EXPECT_TRUE(result["model"]["df"].is_null());  // a z test has no df
  std::vector<std::string> study;
  for (const auto& item : result["studies"][0].items()) study.push_back(item.key());
  EXPECT_EQ(study, (std::vector<std::string>{"study", "row", "yi", "vi", "sei", "ci_lb", "ci_ub",
                                             "weight", "transformed"}));
  // On the natural scale: exp of the log odds ratio.
  EXPECT_DOUBLE_EQ(result["transformed"]["estimate"].get<double>(),
                   std::exp(result["model"]["estimate"].get<double>()));
  EXPECT_DOUBLE_EQ(result["studies"][1]["transformed"]["ci_ub"].get<double>(),
                   std::exp(result["studies"][1]["ci_ub"].get<double>()));
  // The weights are percentages of the whole, so those of the five studies add up to 100, apart
  // from rounding.
  double weights = 0;
  for (const auto& s : result["studies"]) weights += s["weight"].get<double>();
  EXPECT_NEAR(weights, 100, 1e-9);
}

TEST(RunJson, OneStudyIsItsOwnEstimateWithoutHeterogeneity) {
  const Outcome outcome = run("study,yi,vi\nOnly,0.4,0.04\n", "one.csv", withFormat("json"));
  ASSERT_EQ(outcome.exitStatus, 0) << outcome.messages[0];
  // These search the raw text, where a number that is not finite could have been printed. The word
  // "influence" contains "inf", so the second check works only as long as this run does not ask
  // for that section.
  EXPECT_EQ(outcome.output.find("nan"), std::string::npos);
  EXPECT_EQ(outcome.output.find("inf"), std::string::npos);
  const json result = json::parse(outcome.output);
  EXPECT_EQ(result["k"], 1);
  EXPECT_DOUBLE_EQ(result["model"]["estimate"].get<double>(), 0.4);
  // The standard error of a single study is the root of its variance: sqrt(0.04) = 0.2.
  EXPECT_DOUBLE_EQ(result["model"]["se"].get<double>(), 0.2);
  // Heterogeneity needs at least two studies. With one, its values are null and not 0, which would
  // read as studies that agree.
  for (const char* key :
       {"tau2", "tau2_ci_lb", "tau2_ci_ub", "I2", "I2_ci_lb", "H2", "QE", "QE_p"}) {
    EXPECT_TRUE(result["model"][key].is_null()) << key;
  }
  EXPECT_TRUE(result["transformed"].is_null());  // GEN has no other scale
  EXPECT_TRUE(result["studies"][0]["transformed"].is_null());

  const Outcome text = run("study,yi,vi\nOnly,0.4,0.04\n", "one.csv", {});
  EXPECT_NE(text.output.find("heterogeneity is not available"), std::string::npos) << text.output;
}

TEST(RunJson, KnappHartungIsATTestOnKMinusOneDf) {
  Options options = withFormat("json");
  options.knappHartung = true;
  const json result = runJson(kCounts, options);
  EXPECT_EQ(result["test"], "t");
  EXPECT_TRUE(result["model"].contains("tval"));
  EXPECT_FALSE(result["model"].contains("zval"));
  // Five studies are analysed, so the degrees of freedom are 5 - 1 = 4; the row left out does not
  // count.
  EXPECT_EQ(result["model"]["df"], 4);
}

TEST(RunJson, KnappHartungPassedOverByMantelHaenszelAndPetoIsSaid) {
  // Their z test is used (metafor's rma.mh and rma.peto have no other), and
  // a message says so in every format; the inverse-variance model takes it.
  for (const char* method : {"MH", "PETO", "REML"}) {
    for (const char* format : {"json", "text"}) {
      Options options = withFormat(format);
      options.lang = Language::en;
      options.method = method;
      // The method PETO is paired with its own measure; the two others run on the odds ratio.
      options.measure = std::string(method) == "PETO" ? "PETO" : "OR";
      options.knappHartung = true;
      const Outcome outcome = run(kCounts, "data.csv", options);
      ASSERT_EQ(outcome.exitStatus, 0) << method;
      // Converted to std::string because == on two const char* compares addresses, not characters.
      const bool passedOver = std::string(method) != "REML";
      std::size_t notes = 0;
      for (const std::string& message : outcome.messages) {
        // Counts the one note wanted instead of all messages, since the JSON run also reports the
        // row of kCounts that was left out. The comparison adds 1 or 0, so a note given twice
        // would show.
        notes += message.find("--knapp-hartung does not apply") != std::string::npos;
      }
      EXPECT_EQ(notes, passedOver ? 1u : 0u) << method << " " << format;
      if (std::string(format) == "json") {
        EXPECT_EQ(json::parse(outcome.output)["test"], passedOver ? "z" : "t") << method;
      }
    }
  }
}

TEST(RunJson, NumbersReadBackToTheSameDoubles) {
  // 0.1 + 0.2 is not 0.3: a number text of fewer digits would lose that.
  const json result = runJson("study,yi,vi\nA,0.30000000000000004,0.1\nB,0.1,0.2\n");
  // Compared for exact equality on purpose: 0.1 + 0.2 is the double 0.30000000000000004, and a
  // tolerance would hide the loss of its last digits.
  EXPECT_EQ(result["studies"][0]["yi"].get<double>(), 0.1 + 0.2);
}

// Plain labels beside ones that need escapes or quotes, text beyond ASCII
// and labels longer than a row's text usually holds, in both orders.
std::vector<std::string> awkwardLabels() {
  return {"Ames 1990",
          "say \"hi\"",
          "back\\slash",
          std::string(600, 'x'),
          "Berg",
          "陳 2003",
          std::string(3000, 'y') + "\\",
          "tab\there",
          "Chan",
          "a\nb",
          "Diaz, Ortiz",
          "Z"};
}

// A table of one study a label, each label a quoted cell.
std::string labelledStudies(const std::vector<std::string>& labels) {
  std::string csv = "study,yi,vi\n";
  for (std::size_t i = 0; i < labels.size(); ++i) {
    std::string quoted = "\"";
    // A quote inside a quoted CSV field is written twice; everything else, line breaks included,
    // goes in as it is.
    for (const char c : labels[i]) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    // The effects are 0, 0.1, 0.2 and so on, so a value read back also tells which study it
    // belongs to.
    csv += quoted + "\"," + std::to_string(0.1 * static_cast<double>(i)) + ",0.04\n";
  }
  return csv;
}

TEST(RunJson, EveryLabelIsItsJsonString) {
  const std::vector<std::string> labels = awkwardLabels();
  const std::string csv = labelledStudies(labels);
  Options options = withFormat("json");
  options.leaveOneOut = options.influence = options.cumulative = true;
  const Outcome outcome = run(csv, "labels.csv", options);
  ASSERT_EQ(outcome.exitStatus, 0) << outcome.messages[0];
  const json result = json::parse(outcome.output);
  ASSERT_EQ(result["studies"].size(), labels.size());
  std::size_t line = 2;  // a quoted line break moves the next row's line
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(result["studies"][i]["study"], labels[i]) << i;
    EXPECT_EQ(result["studies"][i]["row"], line) << i;
    // A row takes one line, and one more for each line break inside its label.
    line += 1 + static_cast<std::size_t>(std::count(labels[i].begin(), labels[i].end(), '\n'));
    // The file holds the effect with six decimals, such as 0.300000, while 0.1 * 3 is
    // 0.30000000000000004, so the two are compared as nearly equal doubles and not as the same
    // one.
    EXPECT_DOUBLE_EQ(result["studies"][i]["yi"].get<double>(), 0.1 * static_cast<double>(i));
    // No sort column is given, so the cumulative steps follow the file and index i is the same
    // study in all three sections.
    for (const char* section : {"leave_one_out", "influence", "cumulative"}) {
      EXPECT_EQ(result[section][i]["study"], labels[i]) << section << " " << i;
    }
  }
  // Escaped as the JSON library writes a string, one study a line.
  EXPECT_NE(outcome.output.find("\n    {\"study\": \"say \\\"hi\\\"\", \"row\": 3, \"yi\": 0.1, "),
            std::string::npos);
  // Inside a JSON string the tab must be written as a backslash and a t; a raw control character
  // would not be valid there.
  EXPECT_NE(outcome.output.find("{\"study\": \"tab\\there\", \"row\": 9, "), std::string::npos);
}

TEST(RunInput, EuropeanCsvGivesTheSameNumbers) {
  const json comma = runJson("study,yi,vi\nA,0.25,0.04\nB,-0.1,0.02\nC,0.4,0.09\n");
  const json semicolon = runJson("study;yi;vi\nA;0,25;0,04\nB;-0,1;0,02\nC;0,4;0,09\n");
  // The whole sections are compared exactly: once read, the decimal mark must leave no trace in
  // any number.
  EXPECT_EQ(comma["model"], semicolon["model"]);
  EXPECT_EQ(comma["studies"], semicolon["studies"]);
}

TEST(RunInput, BytesHandedOverGiveTheSameRunAsBytesLent) {
  // A table with a left-out row, a European file, and input that is refused.
  const std::vector<std::string> inputs = {std::string(kCounts),
                                           "study;yi;vi\nA;0,25;0,04\nB;-0,1;0,02\nC;0,4;0,09\n",
                                           "study,yi,vi\nA,x,0.04\n"};
  for (const std::string& input : inputs) {
    for (const std::string_view format : {"json", "text", "csv"}) {
      const Outcome lent = run(input, "data.csv", withFormat(format));
      // The same input goes to both entry points, once for each format. The third input is
      // refused, so equal messages and an empty output are compared for failures too.
      const Outcome owned = runOwned(input, "data.csv", withFormat(format));
      EXPECT_EQ(owned.exitStatus, lent.exitStatus) << input << format;
      EXPECT_EQ(owned.output, lent.output) << input << format;
      EXPECT_EQ(owned.messages, lent.messages) << input << format;
    }
  }
}

TEST(RunInput, ARoleGivenNoColumnIsNotRead) {
  // vi= : the standard errors give the variances; study= : numbered studies,
  // although the first column is text.
  Options options;
  options.columns = "vi=,study=";
  const json result = runJson("author,yi,vi,sei\nLee,0.1,0.5,0.3\nKim,0.2,0.5,0.2\n", options);
  // The variance is the square of sei, 0.3 * 0.3, and not the 0.5 in the column vi, which the
  // empty mapping switches off.
  EXPECT_EQ(result["studies"][0]["vi"], 0.3 * 0.3);
  EXPECT_EQ(result["studies"][1]["vi"], 0.2 * 0.2);
  EXPECT_EQ(result["studies"][0]["study"], "Study 1");
}

TEST(RunInput, LabelsFromTheFirstTextColumnOrNumbered) {
  // The first column holds only numbers, so the labels come from the next one, although "trial" is
  // no name that marks a column of labels.
  const json byText = runJson("year,trial,yi,vi\n1999,Alpha,0.1,0.02\n2001,Beta,0.2,0.03\n");
  EXPECT_EQ(byText["studies"][1]["study"], "Beta");
  // No column holds text here, so the studies are numbered from 1.
  const json numbered = runJson("yi,vi\n0.1,0.02\n0.2,0.03\n");
  EXPECT_EQ(numbered["studies"][1]["study"], "Study 2");
}

TEST(RunCsv, StudiesAndModelTablesReadBackAsTables) {
  Options options = withFormat("csv");
  const Outcome studies = run(kCounts, "data.csv", options);
  ASSERT_EQ(studies.exitStatus, 0);
  const json expected = runJson(kCounts);
  const sheet::ReadResult table = sheet::readTable(studies.output, "studies.csv", {});
  ASSERT_TRUE(table.ok());
  // The empty cell leaves five of the six rows. The size is asserted because the loop below reads
  // five rows by index.
  ASSERT_EQ(table.table.rowCount(), 5u);
  const std::vector<std::string_view> headers = {"study",
                                                 "row",
                                                 "yi",
                                                 "vi",
                                                 "sei",
                                                 "ci_lb",
                                                 "ci_ub",
                                                 "weight",
                                                 "transformed_yi",
                                                 "transformed_ci_lb",
                                                 "transformed_ci_ub"};
  ASSERT_EQ(table.table.columnCount(), headers.size());
  for (std::size_t c = 0; c < headers.size(); ++c) EXPECT_EQ(table.table.header(c), headers[c]);
  for (std::size_t r = 0; r < 5; ++r) {
    const json& s = expected["studies"][r];
    EXPECT_EQ(table.table.cell(r, 0), s["study"].get<std::string>());
    // The columns go by the list of headers above, where 2 is yi and 7 is weight. The equality is
    // exact: CSV and JSON must both write a number with all its digits.
    EXPECT_EQ(sheet::parseNumber(table.table.cell(r, 2)), s["yi"].get<double>());
    EXPECT_EQ(sheet::parseNumber(table.table.cell(r, 7)), s["weight"].get<double>());
  }

  options.table = "model";
  const Outcome model = run(kCounts, "data.csv", options);
  ASSERT_EQ(model.exitStatus, 0);
  const sheet::ReadResult row = sheet::readTable(model.output, "model.csv", {});
  ASSERT_TRUE(row.ok());
  ASSERT_EQ(row.table.rowCount(), 1u);
  // Records a failure for a column that is not there and returns an empty text, so the checks that
  // follow fail one by one instead of reading an empty optional.
  const auto column = [&](std::string_view name) {
    const std::optional<std::size_t> at = row.table.findColumn(name);
    EXPECT_TRUE(at) << name;
    return at ? row.table.cell(0, *at) : std::string_view();
  };
  EXPECT_EQ(column("measure"), "OR");
  // A value that does not exist is "NA" in the CSV, where the JSON has null: a z test has no
  // degrees of freedom.
  EXPECT_EQ(column("df"), "NA");
  EXPECT_EQ(sheet::parseNumber(column("estimate")), expected["model"]["estimate"].get<double>());
  EXPECT_EQ(sheet::parseNumber(column("tau2_ci_ub")),
            expected["model"]["tau2_ci_ub"].get<double>());
  EXPECT_EQ(sheet::parseNumber(column("transformed_pi_ub")),
            expected["transformed"]["pi_ub"].get<double>());
}

// Names from the file reach a terminal as text: no control character of a
// name moves the cursor or sets the title, a line break in a quoted name
// does not break its row, and a long CJK name is cut after whole characters
// with the rows' columns lined up in the terminal's columns (two for each
// wide character).
TEST(RunCsv, EveryLabelReadsBackAsItsCell) {
  const std::vector<std::string> labels = awkwardLabels();
  const std::string csv = labelledStudies(labels);
  // The studies table, and the tables of a row a study of the questions.
  for (const char* name : {"studies", "leave_one_out", "influence", "cumulative"}) {
    Options options = withFormat("csv");
    options.table = name;
    // All three questions are asked in every run, yet the output must be the one table named.
    options.leaveOneOut = options.influence = options.cumulative = true;
    const Outcome outcome = run(csv, "labels.csv", options);
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.messages[0];
    const sheet::ReadResult table = sheet::readTable(outcome.output, "table.csv", {});
    ASSERT_TRUE(table.ok()) << name;
    ASSERT_EQ(table.table.rowCount(), labels.size()) << name;
    std::size_t line = 2;
    for (std::size_t r = 0; r < labels.size(); ++r) {
      EXPECT_EQ(table.table.cell(r, 0), labels[r]) << name << " " << r;
      // The second column is the line where the study's row begins in the input, counted as in the
      // JSON test of the same labels.
      EXPECT_EQ(table.table.cell(r, 1), std::to_string(line)) << name << " " << r;
      line += 1 + static_cast<std::size_t>(std::count(labels[r].begin(), labels[r].end(), '\n'));
    }
    // A field quoted only when it must be.
    EXPECT_NE(outcome.output.find("\nAmes 1990,2,"), std::string::npos) << name;
    EXPECT_NE(outcome.output.find("\n\"Diaz, Ortiz\",13,"), std::string::npos) << name;
    if (std::string_view(name) == "studies") {
      for (std::size_t r = 0; r < labels.size(); ++r) {
        // A cell that does not read as a number becomes -1, which matches none of the effects, as
        // they start at 0.
        EXPECT_DOUBLE_EQ(sheet::parseNumber(table.table.cell(r, 2)).value_or(-1),
                         0.1 * static_cast<double>(r))
            << r;
      }
    }
  }
}

TEST(RunText, LabelsAreSafeAndLinedUpOnATerminal) {
  const std::string wide =
      "王小明李大華陳美玲張志強林淑芬黃建國吳佩珊";  // 21 characters, 42 columns
  // The labels hold an escape sequence that sets a title, a line break, wide characters, the
  // control character U+009B and a sequence that clears the screen. The literal is split after
  // \x9b because the digits 31 would otherwise be taken into the hex escape. The last row has no
  // variance, so its label appears only in the list of rows left out.
  const std::string csv =
      "study,yi,vi,flag\n"
      "\"A\x1b]0;PWN\x07x\",0.1,0.02,a\n"
      "\"Two\nlines\",0.2,0.03,b\n"
      "\"" +
      wide +
      "\",0.3,0.04,a\n"
      "\"C1\xc2\x9b"
      "31m\",0.4,0.05,b\n"
      "\"Empty\x1b[2J\",0.4,,a\n";
  // The second round adds the sections with a row for each study, which print the same labels
  // again.
  for (const bool questions : {false, true}) {
    Options options;
    options.leaveOneOut = options.influence = options.cumulative = questions;
    const Outcome outcome = run(csv, "data.csv", options);
    ASSERT_EQ(outcome.exitStatus, 0);
    const std::string& text = outcome.output;
    for (const char c : text) {
      // A char may be signed, in which case the bytes of the Chinese text would be negative and
      // fail the comparison; as unsigned they are 0x80 or more.
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte >= 0x20 || c == '\n') << "control byte " << int(byte);
    }
    // U+009B is written as the two bytes C2 9B, both above 0x20, so the loop over single bytes
    // cannot notice it.
    EXPECT_EQ(text.find("\xc2\x9b"), std::string::npos);
    // The reader refuses bytes that are not UTF-8, so a label cut in the middle of a character
    // would show as an error here.
    EXPECT_EQ(sheet::readDelimited(text, {}).error.code, sheet::ErrorCode::none)
        << "the text is not UTF-8";
    EXPECT_NE(text.find("Two lines"), std::string::npos);
    // The escape character is replaced by U+FFFD, the bytes EF BF BD, and the harmless rest "[2J"
    // stays readable; a line break becomes a space, as checked above.
    EXPECT_NE(text.find("Empty\xEF\xBF\xBD[2J"), std::string::npos);
    // The studies' table: the " [" of each row in the same terminal column.
    const auto column = [](std::string_view line) {
      std::size_t columns = 0;
      for (std::size_t i = 0; i < line.find(" ["); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        // Bytes of the form 10xxxxxx continue a character and are not counted. A first byte of
        // 0xE0 or more begins a character of at least three bytes, counted as two columns, like
        // each Chinese character here; the others count one.
        if ((byte & 0xC0) != 0x80) columns += byte >= 0xE0 ? 2 : 1;
      }
      return columns;
    };
    std::vector<std::size_t> columns;
    // The table of studies is found by the first line that begins with "A", the start of the first
    // label. at is the line break before the row being read, and the walk ends at an empty line or
    // at one without an interval.
    std::size_t at = text.find("\nA");
    while (at != std::string::npos && at + 1 < text.size() && text[at + 1] != '\n') {
      const std::size_t end = text.find('\n', at + 1);
      const std::string_view line(text.data() + at + 1, end - at - 1);
      if (line.find(" [") == std::string_view::npos) break;
      columns.push_back(column(line));
      at = end;
    }
    // Four of the five rows are studies; the one without a variance is not in the table.
    ASSERT_EQ(columns.size(), 4u) << text;
    for (const std::size_t c : columns) EXPECT_EQ(c, columns[0]) << text;
    // Each of the 21 characters takes three bytes, so 60 bytes are the first 20 characters. The
    // last check makes sure that the full name of 42 columns is printed nowhere in the text.
    EXPECT_NE(text.find(wide.substr(0, 60)), std::string::npos);  // 20 characters, 40 columns
    EXPECT_EQ(text.find(wide), std::string::npos);
  }
}

TEST(RunText, ParagraphNotesTheZTestOnFewStudies) {
  struct Case {
    std::string_view method;
    bool knappHartung;
    bool note;
  };
  // The note belongs to a random-effects model tested with z. It is gone once Knapp and Hartung's
  // test is used, and FE never has it.
  const Case cases[] = {
      {"REML", false, true}, {"DL", false, true}, {"REML", true, false}, {"FE", false, false}};
  for (const Case& c : cases) {
    Options options;
    options.method = std::string(c.method);
    options.knappHartung = c.knappHartung;
    const Outcome outcome = run(kCounts, "data.csv", options);
    ASSERT_EQ(outcome.exitStatus, 0);
    // The note is recognised by the option it names, so no other part of the text may mention
    // --knapp-hartung.
    EXPECT_EQ(outcome.output.find("--knapp-hartung") != std::string::npos, c.note)
        << c.method << "\n"
        << outcome.output;
    EXPECT_NE(outcome.output.find("odds ratio of"), std::string::npos) << outcome.output;
  }
  Options chinese;
  chinese.lang = Language::zhTW;
  const Outcome outcome = run(kCounts, "data.csv", chinese);
  EXPECT_NE(outcome.output.find("勝算比"), std::string::npos);
  // The option keeps its name in the Chinese text, since it is what the user has to type.
  EXPECT_NE(outcome.output.find("--knapp-hartung"), std::string::npos);
}

}  // namespace
}  // namespace analyze

namespace analyze {
namespace {

// Many studies, so that the output is handed on in several pieces.
std::string manyStudies(int k) {
  std::string csv = "study,yi,vi\n";
  for (int i = 0; i < k; ++i) {
    // The effects run from -0.2 to 0.28 and the variances from 0.01 to 0.07. None is empty or 0,
    // so no row is refused or left out, however many are asked for.
    csv += "s" + std::to_string(i) + "," + std::to_string((i % 17) * 0.03 - 0.2) + "," +
           std::to_string(0.01 + (i % 7) * 0.01) + "\n";
  }
  return csv;
}

TEST(RunWrite, PiecesMakeTheSameBytesAsTheWholeText) {
  const std::string csv = manyStudies(20000);
  for (const char* format : {"json", "csv", "text"}) {
    Options options = withFormat(format);
    const Outcome whole = run(csv, "many.csv", options);
    ASSERT_EQ(whole.exitStatus, 0);
    std::string joined;
    int pieces = 0;
    // The callback returns true to ask for more. With a callback the output must stay empty, as
    // the text has already been handed on.
    const Outcome streamed = run(csv, "many.csv", options, [&](std::string_view piece) {
      joined += piece;
      ++pieces;
      return true;
    });
    EXPECT_EQ(streamed.exitStatus, 0);
    EXPECT_TRUE(streamed.output.empty());
    EXPECT_EQ(joined, whole.output) << format;
    // The text may come in a single piece; only JSON and CSV have to be divided.
    if (std::string_view(format) != "text") {
      EXPECT_GT(pieces, 1) << format;
    }
  }
}

TEST(RunWrite, SectionsOfARowAStudyAreHandedOnInPiecesToo) {
  // Leave-one-out, influence and cumulative rows (several megabytes after the
  // studies in the JSON, or a CSV table each) handed on as they are written,
  // not kept whole to the end.
  const std::string csv = manyStudies(20000);
  for (const char* table : {"", "leave_one_out", "influence", "cumulative"}) {
    Options options = withFormat(*table ? "csv" : "json");
    // The empty name stands for the JSON run, which has all the sections in one output; the table
    // is then left at "studies".
    options.table = *table ? table : "studies";
    options.leaveOneOut = options.influence = options.cumulative = true;
    const Outcome whole = run(csv, "many.csv", options);
    ASSERT_EQ(whole.exitStatus, 0) << table;
    std::string joined;
    std::size_t largest = 0;
    const Outcome streamed = run(csv, "many.csv", options, [&](std::string_view piece) {
      joined += piece;
      largest = std::max(largest, piece.size());
      return true;
    });
    EXPECT_EQ(streamed.exitStatus, 0) << table;
    EXPECT_EQ(joined, whole.output) << table;
    // Makes sure that the output is large enough for the next check to mean anything: more than 3
    // MiB for a CSV table and 8 MiB for the JSON. An output smaller than one piece would pass it
    // even if kept whole.
    EXPECT_GT(whole.output.size(), (*table ? std::size_t{3} : std::size_t{8}) << 20) << table;
    // 3 << 19 is 1,572,864 bytes, one and a half MiB, so a piece may run somewhat over a megabyte,
    // but no section of several megabytes can arrive in one.
    EXPECT_LT(largest, std::size_t{3} << 19) << table;  // about a megabyte each
  }
}

TEST(RunWrite, NothingIsWrittenOnBadInputAndAFailedWriteStops) {
  int calls = 0;
  const auto count = [&](std::string_view) {
    ++calls;
    return true;
  };
  EXPECT_EQ(run("study,yi,vi\nA,x,0.1\n", "bad.csv", withFormat("json"), count).exitStatus, 1);
  // The bad cell is in the only data row, and it must be found before the first piece is handed
  // on, or a reader would be left with half an output.
  EXPECT_EQ(calls, 0);

  const Outcome failed =
      run(manyStudies(20000), "many.csv", withFormat("json"), [&](std::string_view) {
        ++calls;
        // Returning false says that the piece could not be written, and the run must stop there.
        return false;
      });
  EXPECT_EQ(failed.exitStatus, 1);
  // Status 1 is also what bad input gives; this flag tells a failed write apart from it.
  EXPECT_TRUE(failed.writeFailed);
  // The counter was still 0 after the bad input above, so 1 is the failed piece alone, although
  // 20000 studies would fill several.
  EXPECT_EQ(calls, 1);  // nothing more after the first failed piece
}

}  // namespace
}  // namespace analyze
