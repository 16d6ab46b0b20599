// Every effect size and model value against metafor, from the published
// reviews in tests/data/reviews/ and the values tests/reference/analyze.R
// wrote from the same files into tests/reference/expected/ (no R needed here).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "meta/effects.h"
#include "meta/fit.h"
#include "tests/support/report_checks.h"

namespace meta {
namespace {

// A CSV as R's write.csv writes it (a header, quoted texts without doubled
// quotes), or a TSV as its write.table writes one without quotes.
struct Csv {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;

  // A missing name is recorded as a failure but does not stop the test: the caller goes on with
  // column 0, so later mismatches may only follow from this one.
  std::size_t column(std::string_view name) const {
    for (std::size_t j = 0; j < header.size(); ++j) {
      if (header[j] == name) return j;
    }
    ADD_FAILURE() << "no column " << name;
    return 0;
  }
};

// A quote only switches the state and is dropped, so a separator between quotes stays in the text:
// "a,b",3 gives the two fields a,b and 3. Carriage returns are dropped too, which lets files with
// either line ending read alike.
std::vector<std::string> splitFields(std::string_view line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == separator && !quoted) {
      fields.push_back(field);
      field.clear();
    } else if (c != '\r') {
      field += c;
    }
  }
  // The last field has no separator after it, so it is added here; a line that ends in a separator
  // thus ends in an empty field.
  fields.push_back(field);
  return fields;
}

// The first line that is not empty becomes the header and later empty lines are skipped. Lines are
// cut before quotes are looked at, so a quoted text must not contain a line break.
Csv readCsv(const std::string& relativePath) {
  const std::string bytes = zelvant::testing::sourceFile(relativePath);
  const char separator = relativePath.ends_with(".tsv") ? '\t' : ',';
  Csv csv;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    // The last line may lack its line break; end + 1 then lies past the size and ends the loop.
    if (end == std::string::npos) end = bytes.size();
    const std::string_view line(bytes.data() + start, end - start);
    if (!line.empty()) {
      if (csv.header.empty()) {
        csv.header = splitFields(line, separator);
      } else {
        csv.rows.push_back(splitFields(line, separator));
      }
    }
    start = end + 1;
  }
  return csv;
}

// NA and an empty field become NaN, which expectAgrees reads as a value metafor does not have. Any
// other text must be a number to its last character: 1.5x is a failure, though 1.5 was parsed.
double number(std::string_view text) {
  if (text == "NA" || text.empty()) return kNaN;
  double value = kNaN;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    ADD_FAILURE() << "not a number: " << text;
  }
  return value;
}

// One value for each row, in file order and with NaN for gaps, so that an index means the same
// study in every column.
std::vector<double> numbers(const Csv& csv, std::string_view name) {
  const std::size_t j = csv.column(name);
  std::vector<double> out;
  for (const auto& row : csv.rows) out.push_back(number(row[j]));
  return out;
}

// A review: its name (the stem of its expected files), its file, the
// measures it is analysed with, and which header gives which of escalc's columns.
struct Review {
  std::string name;
  std::string file;
  std::vector<Measure> measures;
  // The second of each pair is a pointer to a member of StudyData; the tests write through it with
  // data.*role, so a new review needs only an entry in the table below.
  std::vector<std::pair<std::string, std::vector<double> StudyData::*>> roles;
};

const std::vector<Review>& reviews() {
  static const std::vector<Review> all{
      {"bcg",
       "bcg.csv",
       {Measure::OR, Measure::RR, Measure::RD, Measure::PETO},
       {{"ai", &StudyData::ai},
        {"bi", &StudyData::bi},
        {"ci", &StudyData::ci},
        {"di", &StudyData::di}}},
      {"nielweise2007",
       "nielweise2007.csv",
       {Measure::OR, Measure::RR, Measure::RD, Measure::PETO},
       {{"events1", &StudyData::ai},
        {"total1", &StudyData::n1i},
        {"events2", &StudyData::ci},
        {"total2", &StudyData::n2i}}},
      {"normand1999",
       "normand1999.tsv",
       {Measure::MD, Measure::SMD, Measure::ROM},
       {{"m1i", &StudyData::m1i},
        {"sd1i", &StudyData::sd1i},
        {"n1i", &StudyData::n1i},
        {"m2i", &StudyData::m2i},
        {"sd2i", &StudyData::sd2i},
        {"n2i", &StudyData::n2i}}},
      {"molloy2014",
       "molloy2014.csv",
       {Measure::ZCOR, Measure::COR},
       {{"ri", &StudyData::ri}, {"ni", &StudyData::ni}}},
      {"pritz1997",
       "pritz1997.csv",
       {Measure::PLO, Measure::PR},
       {{"events", &StudyData::xi}, {"total", &StudyData::ni}}},
      {"hart1999",
       "hart1999.csv",
       {Measure::IRR},
       {{"events1", &StudyData::x1i},
        {"time1", &StudyData::t1i},
        {"events2", &StudyData::x2i},
        {"time2", &StudyData::t2i}}},
      {"hackshaw1998",
       "hackshaw1998.csv",
       {Measure::GEN},
       {{"yi", &StudyData::yi}, {"vi", &StudyData::vi}}},
      // Where ML's scoring stops at a local maximum and metafor takes tau2 = 0.
      {"local-maximum",
       "local-maximum.csv",
       {Measure::GEN},
       {{"yi", &StudyData::yi}, {"vi", &StudyData::vi}}},
  };
  return all;
}

// Closed forms agree to 1e-6; p-values and the limits found by root finding to 1e-4.
double toleranceOf(const std::string& quantity) {
  // The first condition also takes the numbered names such as pval.2, the second QE_p and its
  // like.
  const bool pValue = quantity.find("pval") == 0 || quantity.ends_with("_p");
  // The leading underscore matters: tau2_ci_lb matches and gets 1e-4, while a coefficient's ci_lb
  // or ci_lb.2 does not and stays at 1e-6.
  const bool profiled = quantity.find("_ci_") != std::string::npos;
  return pValue || profiled ? 1e-4 : 1e-6;
}

// A NaN must be met by a NaN, and a NaN against a number fails because the comparison below is
// then false.
void expectAgrees(double actual, double expected, const std::string& what, double tolerance) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << what << ": " << actual << " where metafor has none";
    return;
  }
  // The tolerance is relative, with a floor for values at or near 0: at 1e-6, an expected 2 allows
  // 2e-6, and an expected 0 allows 1e-14.
  const double scale = std::max(std::fabs(expected), 1e-8);
  EXPECT_LE(std::fabs(actual - expected), tolerance * scale)
      << what << ": " << actual << " against metafor's " << expected;
}

// Our values of one fit under metafor's names.
std::map<std::string, double> describe(const Fit& fit) {
  std::map<std::string, double> v;
  const Eigen::Index p = fit.beta.size();
  for (Eigen::Index j = 0; j < p; ++j) {
    // A single coefficient has the bare name, several are numbered from 1: estimate, but
    // estimate.1 and estimate.2.
    const std::string suffix = p == 1 ? "" : "." + std::to_string(j + 1);
    v["estimate" + suffix] = fit.beta[j];
    v["se" + suffix] = fit.se[j];
    v["zval" + suffix] = fit.zval[j];
    v["pval" + suffix] = fit.pval[j];
    v["ci_lb" + suffix] = fit.ci_lb[j];
    v["ci_ub" + suffix] = fit.ci_ub[j];
  }
  v["df"] = fit.df;
  v["tau2"] = fit.tau2;
  v["se_tau2"] = fit.se_tau2;
  v["I2"] = fit.I2;
  v["H2"] = fit.H2;
  v["QE"] = fit.QE;
  v["QE_df"] = fit.QE_df;
  v["QE_p"] = fit.QE_p;
  v["QM"] = fit.QM;
  v["QM_df"] = fit.QM_df;
  v["QM_p"] = fit.QM_p;
  v["R2"] = fit.R2;
  v["MH"] = fit.MH;
  v["MH_p"] = fit.MH_p;
  v["TA"] = fit.TA;
  v["TA_p"] = fit.TA_p;
  // Only a model of the intercept alone has one prediction for all studies. If the expected file
  // listed pi_lb for another model, the test would report it as absent.
  if (p == 1 && fit.intercept) {
    const Prediction prediction = predict(fit);
    v["pi_lb"] = prediction.pi_lb;
    v["pi_ub"] = prediction.pi_ub;
  }
  if (isRandomEffects(fit.method)) {
    const HeterogeneityIntervals ci = confint(fit);
    v["tau2_ci_lb"] = ci.tau2.lower;
    v["tau2_ci_ub"] = ci.tau2.upper;
    v["tau_ci_lb"] = ci.tau.lower;
    v["tau_ci_ub"] = ci.tau.upper;
    v["I2_ci_lb"] = ci.I2.lower;
    v["I2_ci_ub"] = ci.I2.upper;
    v["H2_ci_lb"] = ci.H2.lower;
    v["H2_ci_ub"] = ci.H2.upper;
  }
  // Numbered by position among the studies that were fitted, so after a study is left out the
  // numbers differ from the rows of the review.
  const std::vector<double> weights = weightPercent(fit);
  for (std::size_t i = 0; i < weights.size(); ++i) {
    v["weight." + std::to_string(i + 1)] = weights[i];
  }
  return v;
}

// Unlike splitFields this knows no quotes. Empty parts are kept, and a text without the separator
// comes back whole as the one part.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// A model named as analyze.R names it: METHOD-TEST, then the level or the
// moderators joined by "_", then "noint" for a model without an intercept.
Fit fitNamed(const std::string& model, const Csv& review, const StudyData& data, Measure measure,
             const Effects& effects) {
  // REML-knha-90, for instance, gives REML with the Knapp-Hartung test at level 90. The method and
  // the test must both be present, and the method must be one parseMethod knows, since its result
  // is dereferenced directly.
  const std::vector<std::string> parts = split(model, '-');
  FitOptions options;
  options.method = *parseMethod(parts[0]);
  options.knappHartung = parts[1] == "knha";
  std::vector<std::string> moderators;
  // Only the fourth part is looked at, so noint has to follow a third part with the moderators.
  const bool intercept = parts.size() < 4 || parts[3] != "noint";
  if (parts.size() > 2) {
    // Any third part other than 90 is taken as moderators, and the level then keeps its default.
    // As "_" separates them, a moderator's column name cannot contain one.
    if (parts[2] == "90") {
      options.level = 90;
    } else {
      moderators = split(parts[2], '_');
    }
  }
  // These two pool the study data themselves and not the effects, so they return before studies
  // without an effect are left out.
  if (options.method == Method::MH) return fitMantelHaenszel(data, measure, options);
  if (options.method == Method::PETO) return fitPeto(data, options);
  // The studies with an effect, as rma() leaves the others out.
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < effects.size(); ++i) {
    if (!std::isnan(effects.yi[i]) && !std::isnan(effects.vi[i])) kept.push_back(i);
  }
  std::vector<double> yi, vi;
  for (std::size_t i : kept) {
    yi.push_back(effects.yi[i]);
    vi.push_back(effects.vi[i]);
  }
  if (moderators.empty()) return fitModel(yi, vi, nullptr, options);
  // The place of the first moderator: column 1 behind the column of ones, or column 0 without an
  // intercept.
  const std::size_t first = intercept ? 1 : 0;
  Eigen::MatrixXd X(Eigen::Index(kept.size()), Eigen::Index(moderators.size() + first));
  if (intercept) X.col(0).setOnes();
  for (std::size_t j = 0; j < moderators.size(); ++j) {
    const std::vector<double> column = numbers(review, moderators[j]);
    for (std::size_t r = 0; r < kept.size(); ++r) {
      // The moderator has a value for each row of the review, X only rows for the kept studies. If
      // row 2 of four is left out, kept is 0, 1, 3 and row 2 of X takes column[3].
      X(Eigen::Index(r), Eigen::Index(j + first)) = column[kept[r]];
    }
  }
  return fitModel(yi, vi, &X, intercept, options);
}

TEST(Reference, EffectSizesAgreeWithMetafor) {
  for (const Review& review : reviews()) {
    const Csv csv = readCsv("tests/data/reviews/" + review.file);
    StudyData data;
    for (const auto& [header, role] : review.roles) data.*role = numbers(csv, header);
    for (Measure measure : review.measures) {
      const std::string stem = review.name + "." + std::string(name(measure));
      const Csv expected = readCsv("tests/reference/expected/" + stem + ".effects.csv");
      const Effects effects = escalc(measure, data);
      // An assertion, because the loop below indexes the effects by the expected rows.
      ASSERT_EQ(effects.size(), expected.rows.size()) << stem;
      const std::vector<double> yi = numbers(expected, "yi"), vi = numbers(expected, "vi");
      for (std::size_t i = 0; i < yi.size(); ++i) {
        const std::string what = stem + " " + expected.rows[i][0];
        expectAgrees(effects.yi[i], yi[i], what + " yi", 1e-9);
        expectAgrees(effects.vi[i], vi[i], what + " vi", 1e-9);
      }
    }
  }
}

// The expected file has one quantity to a row: model, quantity, value. The rows drive the
// comparison, so a quantity that describe gives and the file lacks is not checked.
TEST(Reference, ModelsAgreeWithMetafor) {
  for (const Review& review : reviews()) {
    const Csv csv = readCsv("tests/data/reviews/" + review.file);
    StudyData data;
    for (const auto& [header, role] : review.roles) data.*role = numbers(csv, header);
    for (Measure measure : review.measures) {
      const std::string stem = review.name + "." + std::string(name(measure));
      const Effects effects = escalc(measure, data);
      const Csv expected = readCsv("tests/reference/expected/" + stem + ".models.csv");
      std::string current;
      std::map<std::string, double> ours;
      for (const auto& row : expected.rows) {
        const std::string& model = row[0];
        const std::string& quantity = row[1];
        // The rows of a model stand together, so each run of them needs one fit, whose values are
        // kept in ours until the name changes.
        if (model != current) {
          current = model;
          const Fit fit = fitNamed(model, csv, data, measure, effects);
          // Not an assertion: the quantities of a fit that failed are still compared, and the
          // other models still run.
          EXPECT_TRUE(fit.ok()) << stem << " " << model << ": " << name(fit.status);
          ours = describe(fit);
        }
        const auto found = ours.find(quantity);
        if (found == ours.end()) {
          ADD_FAILURE() << stem << " " << model << ": no " << quantity;
          continue;
        }
        expectAgrees(found->second, number(row[2]), stem + " " + model + " " + quantity,
                     toleranceOf(quantity));
      }
    }
  }
}

}  // namespace
}  // namespace meta
