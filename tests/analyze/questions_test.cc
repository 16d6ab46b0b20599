// zelvant analyze's answers to the referee's questions, from the data sets as
// researchers keep them, against the reference's values
// (tests/reference/questions.R), and what it says of bad input.
#include "analyze/questions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analyze/run.h"
#include "tests/support/reference_questions.h"
#include "tests/support/report_checks.h"

namespace zelvant::testing {
namespace {

using json = nlohmann::ordered_json;

// The options of a data set: bcg's 2x2 counts (under escalc's names) give the
// log risk ratio of the reference.
analyze::Options optionsFor(const std::string& dataSet, const std::string& model) {
  analyze::Options options;
  options.lang = analyze::Language::en;
  options.format = "json";
  // The model name is cut at its first '-': "REML-knha" gives the method "REML" and, by the "knha"
  // in it, Knapp and Hartung's test; "DL-z" gives "DL" and the z test.
  options.method = model.substr(0, model.find('-'));
  options.knappHartung = model.find("knha") != std::string::npos;
  if (dataSet == "bcg") options.measure = "RR";
  return options;
}

// Returns a null json when the run fails, having recorded a failure that does not stop the test,
// so a caller must check is_null() before it indexes the result.
json runOn(const std::string& dataSet, const analyze::Options& options) {
  const std::string bytes = sourceFile("tests/data/reviews/" + dataSet + ".csv");
  const analyze::Outcome outcome = analyze::run(bytes, dataSet + ".csv", options);
  // The streamed text is built only when the check fails; the test for empty messages keeps a
  // failure without any message from indexing an empty vector.
  EXPECT_EQ(outcome.exitStatus, 0) << (outcome.messages.empty() ? "" : outcome.messages[0]);
  return outcome.exitStatus == 0 ? json::parse(outcome.output) : json();
}

// JSON has no NaN, so a value that does not exist is null. It becomes NaN here, because
// get<double>() throws on null.
double number(const json& value) { return value.is_null() ? std::nan("") : value.get<double>(); }

// The run's pooled row (a leave-one-out, cumulative or subgroup row) against
// the reference's.
void expectPooled(const json& row, const ReferenceQuestions& expected, const std::string& section,
                  const std::string& id, bool t, const std::string& what) {
  // A row may carry "zval" although t is set, in which case that key is read instead; the
  // reference keeps both kinds of statistic under the one name "stat".
  const std::string stat = t && row.contains("tval") ? "tval" : "zval";
  // Each entry is the key in the run's JSON, the name in the reference and the tolerance. The
  // first entry spells out std::tuple because the list's element type is deduced from it; the
  // braced ones are converted to that type. stat must outlive the loop, as its entry holds only a
  // pointer into it.
  for (auto [key, name, tolerance] : {std::tuple{"estimate", "estimate", kValueTolerance},
                                      {"se", "se", kValueTolerance},
                                      {stat.c_str(), "stat", kValueTolerance},
                                      {"pval", "pval", kProbabilityTolerance},
                                      {"ci_lb", "ci_lb", kValueTolerance},
                                      {"ci_ub", "ci_ub", kValueTolerance},
                                      {"tau2", "tau2", kValueTolerance},
                                      {"I2", "I2", kValueTolerance},
                                      {"QE", "QE", kValueTolerance},
                                      {"QE_p", "QE_p", kProbabilityTolerance}}) {
    // A missing key has to be caught before row[key], since operator[] on a const json needs the
    // key to exist. The ASSERT leaves only this helper: the test that called it goes on with its
    // next row.
    ASSERT_TRUE(row.contains(key)) << what << " has no " << key;
    expectClose(number(row[key]), expected.at(section, id, name), tolerance, what + " " + key);
  }
}

// One run with every question asked. A moderator's flag says whether it is numeric (true) or
// categorical (false); it goes to the reference's RegressionCase only, while the run gets just the
// names and must tell the kinds apart from the cells.
struct AskedRun {
  std::string dataSet, model, by;
  std::vector<std::pair<std::string, bool>> moderators;
  std::string sortBy;
};

// Every section of a run with all questions asked, on each data set, with
// a text and a numeric grouping, numeric and categorical moderators, with
// and without Knapp and Hartung's tests.
TEST(AnalyzeQuestions, EverySectionAgreesWithTheReference) {
  // A new row here needs its results in the reference under three case names: the model alone, the
  // model with "-" and the grouping column, and the name RegressionCase makes for its moderators.
  const std::vector<AskedRun> runs = {
      {"bcg", "REML-z", "alloc", {{"ablat", true}, {"alloc", false}}, "year"},
      {"bcg", "REML-knha", "ablat", {{"ablat", true}, {"year", true}}, "year"},
      {"bcg", "DL-z", "ablat", {{"alloc", false}}, "year"},
      {"hackshaw1998", "REML-knha", "design", {{"year", true}, {"design", false}}, "year"},
      {"hackshaw1998", "FE-z", "design", {{"year", true}, {"design", false}}, "year"},
      {"molloy2014", "REML-z", "quality", {{"meanage", true}, {"controls", false}}, "meanage"},
  };
  for (const AskedRun& r : runs) {
    analyze::Options options = optionsFor(r.dataSet, r.model);
    options.by = r.by;
    for (const auto& [name, numeric] : r.moderators) {
      // The names are joined by commas with none in front, so the first run's moderators become
      // "ablat,alloc".
      options.moderators += (options.moderators.empty() ? "" : ",") + name;
    }
    options.leaveOneOut = options.influence = options.cumulative = true;
    options.sortBy = r.sortBy;
    const json result = runOn(r.dataSet, options);
    // Everything below indexes the result, so a failed run ends the whole test here, the remaining
    // data sets included.
    ASSERT_FALSE(result.is_null());
    const bool t = r.model.find("knha") != std::string::npos;
    const std::string what = r.dataSet + " " + r.model;
    const ReferenceQuestions& all = ReferenceQuestions::load(r.dataSet);
    // The model's case without a grouping holds the leave-one-out, cumulative and influence rows
    // and the small-study tests.
    const ReferenceQuestions base = all.forCase(r.model);

    // Subgroups and the test between them.
    const ReferenceQuestions groups = all.forCase(r.model + "-" + r.by);
    // The levels come in the reference's order and are matched to the run's groups by position, so
    // the order of the groups is checked along with their names.
    const std::vector<std::string> levels = groups.rows("subgroups");
    // The sizes must agree before the loop, which uses one index for both lists; a missing or an
    // additional group would otherwise be read out of range or passed over.
    ASSERT_EQ(result["subgroups"].size(), levels.size()) << what;
    for (std::size_t g = 0; g < levels.size(); ++g) {
      const json& row = result["subgroups"][g];
      EXPECT_EQ(row["group"], levels[g]) << what;
      // The number of studies in a group is a count and has to be equal, not merely close.
      EXPECT_EQ(number(row["k"]), groups.at("subgroups", levels[g], "k")) << what;
      expectPooled(row, groups, "subgroups", levels[g], t, what + " group " + levels[g]);
      // The given effects (hackshaw1998's yi) have no natural scale here.
      const bool natural = !row["transformed"].is_null();
      EXPECT_EQ(natural, r.dataSet != "hackshaw1998") << what;
      // The reference may have no prediction interval for a group. Its absence skips the
      // interval's checks on both scales, and the other values of the group are still compared.
      if (std::optional<double> pi = groups.value("subgroups", levels[g], "pi_lb")) {
        expectClose(number(row["pi_lb"]), *pi, kValueTolerance, what + " pi_lb " + levels[g]);
        if (natural) {
          expectClose(number(row["transformed"]["pi_ub"]),
                      groups.at("subgroups", levels[g], "t_pi_ub"), kValueTolerance,
                      what + " transformed pi_ub " + levels[g]);
        }
      }
      if (natural) {
        expectClose(number(row["transformed"]["estimate"]),
                    groups.at("subgroups", levels[g], "t_estimate"), kValueTolerance,
                    what + " transformed estimate " + levels[g]);
      }
    }
    // The test between the groups is a single result, which the reference keeps under the row name
    // "all", as it does the other results that have no row for each study, group or term.
    for (const char* key : {"Q", "df", "pval"}) {
      expectClose(number(result["subgroup_test"][key]), groups.at("subgroup_test", "all", key),
                  kProbabilityTolerance, what + " subgroup test " + key);
    }

    // The meta-regression.
    RegressionCase regression{r.dataSet, r.model, r.moderators};
    // The regression has a reference case of its own, named from the model and the moderators, so
    // neither base nor groups can serve here.
    const ReferenceQuestions mods = all.forCase(regression.caseName());
    const json& mr = result["meta_regression"];
    const std::vector<std::string> terms = mods.rows("coefficients");
    // The terms are compared by position, as the groups are, so the coefficients must also stand
    // in the reference's order.
    ASSERT_EQ(mr["coefficients"].size(), terms.size()) << what;
    for (std::size_t j = 0; j < terms.size(); ++j) {
      const json& c = mr["coefficients"][j];
      EXPECT_EQ(c["term"], terms[j]) << what;
      // The statistic's key follows t alone here, with no second choice of "zval" as in
      // expectPooled: the coefficients of one regression are all tested in the same way.
      for (auto [key, name, tolerance] : {std::tuple{"estimate", "estimate", kValueTolerance},
                                          {"se", "se", kValueTolerance},
                                          {t ? "tval" : "zval", "stat", kValueTolerance},
                                          {"pval", "pval", kProbabilityTolerance},
                                          {"ci_lb", "ci_lb", kValueTolerance},
                                          {"ci_ub", "ci_ub", kValueTolerance}}) {
        expectClose(number(c[key]), mods.at("coefficients", terms[j], name), tolerance,
                    what + " " + terms[j] + " " + key);
      }
    }
    // These belong to the regression as a whole. QE_df is a count, hence its tolerance of 0, while
    // the statistics beside it are computed and get a tolerance.
    for (auto [key, tolerance] : {std::pair{"QM", kValueTolerance},
                                  {"QM_p", kProbabilityTolerance},
                                  {"tau2", kValueTolerance},
                                  {"I2", kValueTolerance},
                                  {"H2", kValueTolerance},
                                  {"R2", kValueTolerance},
                                  {"QE", kValueTolerance},
                                  {"QE_df", 0.0},
                                  {"QE_p", kProbabilityTolerance}}) {
      expectClose(number(mr[key]), mods.at("meta_regression", "all", key), tolerance,
                  what + " meta-regression " + key);
    }
    // QM_df is an array of two numbers in the JSON, which the reference keeps as two values, QM_df
    // and QM_df2; both are compared with a tolerance of 0.
    expectClose(number(mr["QM_df"][0]), mods.at("meta_regression", "all", "QM_df"), 0,
                what + " QM_df");
    expectClose(number(mr["QM_df"][1]), mods.at("meta_regression", "all", "QM_df2"), 0,
                what + " QM_df2");

    // Leave-one-out, cumulative (in the order of the column), influence.
    const std::size_t k = base.rows("leave_one_out").size();
    ASSERT_EQ(result["leave_one_out"].size(), k) << what;
    ASSERT_EQ(result["cumulative"].size(), k) << what;
    ASSERT_EQ(result["influence"].size(), k) << what;
    for (std::size_t i = 0; i < k; ++i) {
      // The reference numbers its rows from 1 and the JSON arrays count from 0: i = 0 is the row
      // "1".
      const std::string id = std::to_string(i + 1);
      // Row i of the leave-one-out list is the fit without study i, so its labels run in the order
      // of the studies.
      EXPECT_EQ(result["leave_one_out"][i]["study"], result["studies"][i]["study"]) << what;
      expectPooled(result["leave_one_out"][i], base, "leave_one_out", id, t,
                   what + " leave-one-out " + id);
      // The reference gives the study added at this step by its position counted from 1; less 1 it
      // is an index into the run's studies. A value of 4 means studies[3], whatever the step,
      // because the steps follow the --sort-by column and not the file.
      const auto added = static_cast<std::size_t>(base.at("cumulative", id, "study")) - 1;
      EXPECT_EQ(result["cumulative"][i]["study"], result["studies"][added]["study"]) << what;
      expectPooled(result["cumulative"][i], base, "cumulative", id, t, what + " cumulative " + id);
      const json& inf = result["influence"][i];
      for (auto [key, name] : {std::pair{"rstudent", "rstudent"},
                               {"dffits", "dffits"},
                               {"cook_d", "cook_d"},
                               {"cov_r", "cov_r"},
                               {"tau2_del", "tau2_del"},
                               {"QE_del", "QE_del"},
                               {"hat", "hat"},
                               {"weight", "weight"}}) {
        expectClose(number(inf[key]), base.at("influence", id, name), kValueTolerance,
                    what + " influence " + id + " " + key);
      }
      // The reference marks an influential study with the number 1, while the run writes a JSON
      // boolean.
      EXPECT_EQ(inf["influential"].get<bool>(), base.at("influence", id, "inf") == 1) << what;
    }

    // The small-study tests.
    const json& tf = result["trim_and_fill"];
    EXPECT_EQ(number(tf["k0"]), base.at("trim_and_fill", "all", "k0")) << what;
    // The reference gives the side as a number whose sign decides: below 0 is the left, anything
    // else the right.
    EXPECT_EQ(tf["side"], base.at("trim_and_fill", "all", "side") < 0 ? "left" : "right") << what;
    for (const char* key : {"estimate", "se", "ci_lb", "ci_ub"}) {
      expectClose(number(tf[key]), base.at("trim_and_fill", "all", key), kProbabilityTolerance,
                  what + " trim-and-fill " + key);
    }
    // The loop below runs over the studies the run filled in, so a list that is too short would
    // pass unseen without this comparison with k0.
    ASSERT_EQ(number(tf["k0"]), static_cast<double>(tf["filled"].size())) << what;
    for (std::size_t j = 0; j < tf["filled"].size(); ++j) {
      expectClose(number(tf["filled"][j]["yi"]), base.at("filled", std::to_string(j + 1), "yi"),
                  kProbabilityTolerance, what + " filled yi");
    }
    expectClose(number(result["rank_test"]["tau"]), base.at("rank_test", "all", "tau"),
                kValueTolerance, what + " rank tau");
    expectClose(number(result["rank_test"]["pval"]), base.at("rank_test", "all", "pval"),
                kProbabilityTolerance, what + " rank pval");
    // As for the pooled rows, Egger's statistic is "tval" with Knapp and Hartung's test and "zval"
    // otherwise, and "stat" in the reference.
    expectClose(number(result["egger"][t ? "tval" : "zval"]), base.at("egger", "all", "stat"),
                kValueTolerance, what + " egger statistic");
    expectClose(number(result["egger"]["pval"]), base.at("egger", "all", "pval"),
                kProbabilityTolerance, what + " egger pval");
  }
}

// The CSV tables hold the JSON's values, one row a study, group or term.
TEST(AnalyzeQuestions, CsvTablesHaveTheirHeadersAndARowEach) {
  struct Case {
    std::string table, header;
    std::size_t rows;
  };
  // The counts are data rows without the header: 3 kinds of allocation, 13 trials, and 4
  // coefficients, namely the intercept, the numeric ablat and 3 - 1 = 2 for the categorical alloc.
  const std::vector<Case> cases = {
      {"subgroups",
       "group,k,estimate,se,zval,pval,ci_lb,ci_ub,pi_lb,pi_ub,tau2,I2,QE,QE_p,transformed_estimate,"
       "transformed_ci_lb,transformed_ci_ub,transformed_pi_lb,transformed_pi_ub",
       3},
      {"coefficients", "term,estimate,se,zval,pval,ci_lb,ci_ub", 4},
      {"leave_one_out", "study,row,estimate,se,zval,pval,ci_lb,ci_ub,tau2,I2,H2,QE,QE_p", 13},
      {"influence", "study,row,rstudent,dffits,cook_d,cov_r,tau2_del,QE_del,hat,weight,influential",
       13},
      {"cumulative", "study,row,estimate,se,zval,pval,ci_lb,ci_ub,tau2,I2,H2,QE,QE_p", 13},
  };
  for (const Case& c : cases) {
    // The flags for leave-one-out, influence and cumulative stay unset: naming such a table must
    // be enough to have it computed.
    analyze::Options options = optionsFor("bcg", "REML-z");
    options.format = "csv";
    options.table = c.table;
    options.by = "alloc";
    options.moderators = "ablat,alloc";
    const std::string bytes = sourceFile("tests/data/reviews/bcg.csv");
    const analyze::Outcome outcome = analyze::run(bytes, "bcg.csv", options);
    ASSERT_EQ(outcome.exitStatus, 0) << c.table;
    // Splits at line breaks and drops whatever follows the last one, so the count below holds only
    // if the output ends with a line break. It knows nothing of quotes, so it does not suit labels
    // that contain line breaks.
    const std::vector<std::string> lines = [&] {
      std::vector<std::string> out;
      std::size_t start = 0;
      for (std::size_t end; (end = outcome.output.find('\n', start)) != std::string::npos;
           start = end + 1) {
        out.push_back(outcome.output.substr(start, end - start));
      }
      return out;
    }();
    ASSERT_EQ(lines.size(), c.rows + 1) << c.table << "\n" << outcome.output;
    EXPECT_EQ(lines[0], c.header) << c.table;
  }
  // Rows as the JSON's: the first study's leave-one-out estimate.
  analyze::Options options = optionsFor("bcg", "REML-z");
  options.format = "csv";
  options.table = "leave_one_out";
  const std::string bytes = sourceFile("tests/data/reviews/bcg.csv");
  const std::string csv = analyze::run(bytes, "bcg.csv", options).output;
  // The text after the header's line break, which begins with the first study's row.
  const std::string first = csv.substr(csv.find('\n') + 1);
  EXPECT_EQ(first.substr(0, first.find(',', first.find(',') + 1)), "Aronson 1948,2") << first;
  // The estimate starts after the second comma; std::stod stops by itself at the comma that
  // follows the number.
  const double estimate = std::stod(first.substr(first.find(',', first.find(',') + 1) + 1));
  expectClose(
      estimate,
      ReferenceQuestions::load("bcg").forCase("REML-z").at("leave_one_out", "1", "estimate"),
      kValueTolerance, "csv leave-one-out estimate");
}

// Bad input names what to fix, with the status of a data (1) or usage (2)
// error, and never an output.
TEST(AnalyzeQuestions, BadInputNamesWhatToFix) {
  const std::string header = "study,yi,vi,dose,arm,twice\n";
  const std::string rows =
      "A,0.1,0.04,1,x,2\nB,0.3,0.05,2,y,4\nC,0.2,0.03,3,x,6\nD,0.5,0.06,4,y,8\n";
  // Every one of the words has to occur in the run's single message; their order is not checked.
  struct Case {
    const char* name;
    std::string csv;
    analyze::Options options;
    int status;
    std::vector<std::string> words;
  };
  // Builds a case's options in place: the English JSON defaults first, then the change, which may
  // therefore override them, as the subgroup table does with its format.
  const auto with = [](auto change) {
    analyze::Options options;
    options.lang = analyze::Language::en;
    options.format = "json";
    change(options);
    return options;
  };
  // Options that cannot go together give status 2 whatever the file holds; a column the file
  // lacks, or numbers that cannot be fitted, give 1. The intercept counts as a coefficient: the
  // moderators a and b make 3 coefficients for 2 studies, and dose alone makes 2, which is still
  // one too many for a random-effects model on 2 studies.
  const std::vector<Case> cases = {
      {"text in a numeric moderator",
       header + rows + "E,0.4,0.05,unknown,x,10\n",
       with([](auto& o) { o.moderators = "dose"; }),
       1,
       {"line 6", "column \"dose\"", "\"unknown\"", "is not a number"}},
      {"a moderator that is another's multiple",
       header + rows,
       with([](auto& o) { o.moderators = "dose,twice"; }),
       1,
       {"cannot be estimated", "\"twice\"", "leave it out"}},
      {"a constant moderator",
       "study,yi,vi,c\nA,0.1,0.04,1\nB,0.3,0.05,1\nC,0.2,0.03,1\n",
       with([](auto& o) { o.moderators = "c"; }),
       1,
       {"\"c\"", "constant"}},
      {"--by naming no column",
       header + rows,
       with([](auto& o) { o.by = "Dose group"; }),
       1,
       {"--by names no column", "\"Dose group\"", "the headers are: study, yi, vi"}},
      {"--moderators naming no column",
       header + rows,
       with([](auto& o) { o.moderators = "dose,age"; }),
       1,
       {"--moderators", "\"age\""}},
      {"--sort-by without --cumulative",
       header + rows,
       with([](auto& o) { o.sortBy = "dose"; }),
       2,
       {"--sort-by", "--cumulative"}},
      {"a subgroup table without --by",
       header + rows,
       with([](auto& o) {
         // The file has a column arm to group by, but by is left empty, and that alone must be
         // refused.
         o.format = "csv";
         o.table = "subgroups";
       }),
       2,
       {"--table subgroups needs --by"}},
      {"more coefficients than studies",
       "study,yi,vi,a,b\nA,0.1,0.04,1,2\nB,0.3,0.05,2,1\n",
       with([](auto& o) { o.moderators = "a,b"; }),
       1,
       {"3 coefficients", "2 studies"}},
      {"as many studies as coefficients in a random-effects model",
       "study,yi,vi,dose\nA,0.1,0.04,10\nB,0.3,0.05,20\n",
       with([](auto& o) { o.moderators = "dose"; }),
       1,
       {"2 coefficients and only 2 studies", "more studies than coefficients"}},
      {"moderators too large to sum",
       "study,yi,vi,dose\nA,0.1,0.02,1e308\nB,0.3,0.04,-1e308\nC,0.2,0.03,1e308\n",
       with([](auto& o) { o.moderators = "dose"; }),
       1,
       {"cannot be estimated", "too large", "rescale"}},
      {"Mantel-Haenszel asked to refit",
       "study,ai,bi,ci,di\nA,1,10,2,10\nB,2,12,3,11\nC,3,9,1,12\n",
       with([](auto& o) {
         // The counts themselves suit the method MH, so the refusal comes from the leave-one-out
         // refits alone.
         o.method = "MH";
         o.leaveOneOut = true;
       }),
       2,
       {"--leave-one-out", "MH"}},
  };
  for (const Case& c : cases) {
    const analyze::Outcome outcome = analyze::run(c.csv, "data.csv", c.options);
    EXPECT_EQ(outcome.exitStatus, c.status) << c.name;
    EXPECT_TRUE(outcome.output.empty()) << c.name;
    // Exactly one message is expected, and the ASSERT also guards messages[0] below.
    ASSERT_EQ(outcome.messages.size(), 1u) << c.name;
    for (const std::string& word : c.words) {
      EXPECT_NE(outcome.messages[0].find(word), std::string::npos)
          << c.name << ": " << outcome.messages[0];
    }
  }
}

// With Knapp-Hartung every row of a list of refits has the key "tval", also
// a row of one study (a group of one, the first cumulative step), whose test
// is z as in the reference package: one key for a reader of the whole list.
TEST(AnalyzeQuestions, KnappHartungListsHaveOneStatisticKey) {
  analyze::Options options;
  options.lang = analyze::Language::en;
  options.format = "json";
  options.knappHartung = true;
  options.by = "arm";
  options.cumulative = options.leaveOneOut = true;
  // Group y is C alone and the first cumulative step is A alone, which are the lists' rows of one
  // study. A's statistic is its effect over its standard error: 0.1 / sqrt(0.04) = 0.1 / 0.2 =
  // 0.5.
  const std::string csv =
      "study,yi,vi,arm\nA,0.1,0.04,x\nB,0.3,0.05,x\nC,0.2,0.03,y\nD,0.6,0.02,x\n";
  const analyze::Outcome outcome = analyze::run(csv, "data.csv", options);
  ASSERT_EQ(outcome.exitStatus, 0) << outcome.messages.at(0);
  const json result = json::parse(outcome.output);
  for (const char* list : {"subgroups", "cumulative", "leave_one_out"}) {
    // An empty list would let the loop below pass without having checked anything.
    ASSERT_FALSE(result[list].empty()) << list;
    for (const json& row : result[list]) {
      EXPECT_TRUE(row.contains("tval")) << list << ": " << row.dump();
      EXPECT_FALSE(row.contains("zval")) << list << ": " << row.dump();
    }
  }
  // The one study's value is its own z statistic.
  EXPECT_DOUBLE_EQ(result["cumulative"][0]["tval"].get<double>(), 0.1 / 0.2);
}

// A row without a moderator's or a group's cell is left out and listed; with
// fewer than 3 studies left, the small-study tests are null, not made up.
TEST(AnalyzeQuestions, EmptyModeratorCellsLeaveTheRowOutAndTwoStudiesHaveNoBiasTests) {
  analyze::Options options;
  options.lang = analyze::Language::en;
  options.format = "json";
  options.by = "arm";
  // B has an effect and a variance but no arm, so it is the grouping that leaves it out. A and C
  // remain, each alone in its group.
  const std::string csv = "study,yi,vi,arm\nA,0.1,0.04,x\nB,0.3,0.05,\nC,0.2,0.03,y\n";
  const analyze::Outcome outcome = analyze::run(csv, "data.csv", options);
  ASSERT_EQ(outcome.exitStatus, 0) << outcome.messages.at(0);
  const json result = json::parse(outcome.output);
  EXPECT_EQ(result["k"], 2);
  ASSERT_EQ(result["omitted"].size(), 1u);
  EXPECT_EQ(result["omitted"][0]["row"], 3);
  EXPECT_EQ(result["omitted"][0]["reason"], "empty cells: arm");
  ASSERT_EQ(result["subgroups"].size(), 2u);
  EXPECT_EQ(result["subgroups"][1]["group"], "y");
  EXPECT_EQ(result["subgroups"][1]["estimate"], 0.2);  // a group of one is its study
  // Two groups leave 2 - 1 = 1 degree of freedom, even with one study in each.
  EXPECT_EQ(result["subgroup_test"]["df"], 1);
  // The keys stay in the JSON with null as their value, so a reader finds the same shape for any
  // number of studies; the list of filled studies is empty rather than null.
  for (const char* key : {"k0", "side", "estimate", "se", "ci_lb", "ci_ub"}) {
    EXPECT_TRUE(result["trim_and_fill"][key].is_null()) << key;
  }
  EXPECT_TRUE(result["trim_and_fill"]["filled"].empty());
  EXPECT_TRUE(result["rank_test"]["tau"].is_null());
  EXPECT_TRUE(result["rank_test"]["pval"].is_null());
  EXPECT_TRUE(result["egger"]["zval"].is_null());
  EXPECT_TRUE(result["egger"]["pval"].is_null());
}

// The text summary gives each section asked for as a paper's results would.
TEST(AnalyzeQuestions, TextSummaryHasEverySection) {
  analyze::Options options = optionsFor("bcg", "REML-z");
  options.format = "text";
  options.by = "alloc";
  options.moderators = "ablat";
  options.leaveOneOut = options.influence = options.cumulative = true;
  options.sortBy = "year";
  const std::string bytes = sourceFile("tests/data/reviews/bcg.csv");
  const analyze::Outcome outcome = analyze::run(bytes, "bcg.csv", options);
  ASSERT_EQ(outcome.exitStatus, 0);
  // The phrases hold rounded results, so a change in the number of printed digits breaks them too.
  // Q(2) comes from 3 groups less 1 and QM(1) from the one moderator. They are searched for one by
  // one, so the order of the sections is not checked.
  for (const char* words :
       {"Subgroups by alloc", "Test of subgroup differences: Q(2) = 1.86, p = 0.394.",
        "meta-regression on ablat", "Test of moderators: QM(1) = ",
        "Egger's regression test (the standard error as moderator): z = -0.80, p = 0.422",
        "Kendall's tau = 0.026, p = 0.952", "1 study estimated missing on the right side",
        "Leave-one-out", "Influence diagnostics",
        "Cumulative analysis (the studies added in the order of year)"}) {
    EXPECT_NE(outcome.output.find(words), std::string::npos) << words << "\n" << outcome.output;
  }
}

}  // namespace
}  // namespace zelvant::testing
