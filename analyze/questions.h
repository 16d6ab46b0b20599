// The referee's questions of one analysis: subgroups (--by), a
// meta-regression (--moderators), leave-one-out, influence and cumulative
// analyses, and the small-study tests (trim-and-fill, the rank correlation
// and Egger's regression test), reported whenever there are 3 studies or more.
// The statistics are meta/'s; this file finds the columns, turns their cells
// into groups, moderators and an order, and words what is wrong with them.
#ifndef ZELVANT_ANALYZE_QUESTIONS_H_
#define ZELVANT_ANALYZE_QUESTIONS_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analyze/options.h"
#include "meta/cumulative.h"
#include "meta/design.h"
#include "meta/fit.h"
#include "meta/funnel_regression.h"
#include "meta/influence.h"
#include "meta/leave_one_out.h"
#include "meta/rank_correlation.h"
#include "meta/subgroups.h"
#include "meta/trimfill.h"
#include "sheet/table.h"

namespace analyze {

struct SubgroupSection {
  std::string column;               // the header of the --by column
  std::vector<std::string> levels;  // the groups' texts in byte order
  std::vector<std::size_t> group;   // the level of each study (an index into levels)
  meta::Subgroups result;
};

struct RegressionSection {
  std::vector<std::string> moderators;  // the headers of the --moderators columns
  meta::Design design;
  meta::Fit fit;
};

struct Questions {
  std::optional<SubgroupSection> subgroups;
  std::optional<RegressionSection> regression;
  std::optional<meta::LeaveOneOut> leaveOneOut;
  std::optional<meta::Influence> influence;
  std::optional<meta::Cumulative> cumulative;
  std::string sortBy;              // the --sort-by header; empty: the file's order
  std::vector<std::size_t> order;  // the studies in the --sort-by column's order (empty: none)
  // The small-study tests: not available (NaN) with fewer than 3 studies.
  meta::TrimFill trimFill;
  meta::RankTest rankTest;
  meta::RegressionTest egger;
};

// The columns the options name, found in the table's header.
struct QuestionColumns {
  std::optional<std::size_t> by, sortBy;
  std::vector<std::size_t> moderators;
  std::vector<std::size_t> show;  // --show: columns the figures show beside the label
  // The columns a study must have a cell in (by and moderators): a row with
  // one of them empty is left out and listed, as for the effect's cells.
  std::vector<std::size_t> required() const;
};

// The columns of --by, --moderators and --sort-by, or the message naming
// the header that is missing (exit 1) or the option that is malformed.
struct ColumnsFound {
  QuestionColumns columns;
  int exitStatus = 0;
  std::string message;
};
ColumnsFound findQuestionColumns(const sheet::Table& table, const Options& options,
                                 std::string_view fileName);

// A text in double quotes, and the table's headers joined by ", " ("-" for
// none), as messages name them.
std::string quoted(std::string_view text);
std::string headerList(const sheet::Table& table);

// Whether --table names a question's table ("subgroups", "coefficients",
// "leave_one_out", "influence", "cumulative").
bool isQuestionTable(std::string_view table);

// The usage problem of the question options with this method (MH and PETO
// fit no yi and vi model of their own), or "" when there is none.
std::string questionUsage(const Options& options, meta::Method method);

// Every question the options ask of `fit`, the model of the studies analysed;
// rows[i] is the table row of study i. On bad cells (text in a numeric
// moderator, a rank-deficient design) `message` names what to fix and the
// status is 1.
struct QuestionsAsked {
  Questions questions;
  int exitStatus = 0;
  std::string message;
};
QuestionsAsked askQuestions(const sheet::Table& table, std::span<const std::size_t> rows,
                            const QuestionColumns& columns, const Options& options,
                            const meta::Fit& fit, std::string_view fileName);

}  // namespace analyze

#endif  // ZELVANT_ANALYZE_QUESTIONS_H_
