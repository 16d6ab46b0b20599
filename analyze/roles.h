// The roles of a data file's columns (the reference package's argument
// names: ai, n1i, m1i, yi, ...), found by header case-insensitively under
// their own names or the plain names researchers use (events1, mean1, r,
// effect, se, ...), or given by --columns ROLE=HEADER,... and --label HEADER;
// and which roles each measure needs.
#ifndef ZELVANT_ANALYZE_ROLES_H_
#define ZELVANT_ANALYZE_ROLES_H_

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "meta/measure.h"

namespace analyze {

enum class Role {
  ai,
  bi,
  ci,
  di,
  n1i,
  n2i,
  m1i,
  sd1i,
  m2i,
  sd2i,
  ri,
  ni,
  xi,
  x1i,
  t1i,
  x2i,
  t2i,
  yi,
  vi,
  sei,
  study,
};
inline constexpr std::size_t kRoleCount = static_cast<std::size_t>(Role::study) + 1;

std::string_view roleName(Role role);
// A role by its own name, case-insensitively ("study" also as "label").
std::optional<Role> parseRole(std::string_view name);
// The other header names accepted for a role ("events1, events2" ...), for help.
std::string_view roleAliases(Role role);

// The column of each role, when the file has one.
struct RoleColumns {
  std::array<std::optional<std::size_t>, kRoleCount> column{};
  bool has(Role role) const { return column[static_cast<std::size_t>(role)].has_value(); }
  std::size_t of(Role role) const { return *column[static_cast<std::size_t>(role)]; }
};

struct RoleDetection {
  enum class Problem {
    none,
    badColumnsOption,  // --columns is not ROLE=HEADER,...: `text` is the bad part
    unknownRole,       // --columns names no role: `text`
    headerMissing,     // --columns or --label names a header the file lacks: `text`
  };
  Problem problem = Problem::none;
  std::string text;
  RoleColumns roles;
  bool noLabel = false;  // --columns study= : the studies are numbered, no column labels them
};

// The roles of `headers`: --columns first (ROLE= with no header gives the
// role no column), then --label, then each header by
// a role's own name, then by the names also accepted. "events1"/"events2" are
// the counts ai/ci, or the rates' x1i/x2i when the file has time columns.
RoleDetection detectRoles(std::span<const std::string_view> headers, std::string_view columnsOption,
                          std::string_view labelOption);

// The roles a measure reads, as alternatives (2x2 counts, or events and
// totals; yi with vi, or with sei): the first whose roles are all present, or
// the first when none is.
struct RoleSet {
  std::vector<Role> roles;
};
// Another column headed as `column` is (in any case, blanks around ignored),
// if there is one: a header used twice leaves the column meant unclear.
std::optional<std::size_t> sameHeaderAs(std::span<const std::string_view> headers,
                                        std::size_t column);

std::vector<RoleSet> roleSetsOf(meta::Measure measure);
std::optional<RoleSet> completeSet(meta::Measure measure, const RoleColumns& roles);

// The measure for the data found: counts OR, means SMD, correlations ZCOR,
// one group's events PLO, rates IRR, a computed effect GEN; none when the
// file has no complete set of any.
std::optional<meta::Measure> defaultMeasure(const RoleColumns& roles);

// "ai, bi, ci, di" or, for several sets, "ai, bi, ci, di | ai, n1i, ci, n2i".
std::string describeSets(const std::vector<RoleSet>& sets);

}  // namespace analyze

#endif  // ZELVANT_ANALYZE_ROLES_H_
