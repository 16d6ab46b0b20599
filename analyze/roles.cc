/*
 * Finds which column of a table plays which role, and from that which measure the data can feed.
 * Headers are compared with blanks trimmed and ASCII case ignored. detectRoles fills RoleColumns
 * in passes, explicit options first and guesses by name afterwards, so a guess cannot displace
 * what the user asked for. roleSetsOf is the table behind the rest: completeSet looks in it for a
 * set whose roles all have columns, and defaultMeasure tries completeSet on one measure after
 * another.
 */
#include "analyze/roles.h"

#include <algorithm>

namespace analyze {
namespace {

// Indexed by the numeric value of Role, so the order must follow the enum. A name left out would
// not fail to compile: the last entries would become empty texts, and an empty name matches a
// blank header.
constexpr std::array<std::string_view, kRoleCount> kNames = {
    "ai", "bi", "ci",  "di",  "n1i", "n2i", "m1i", "sd1i", "m2i", "sd2i", "ri",
    "ni", "xi", "x1i", "t1i", "x2i", "t2i", "yi",  "vi",   "sei", "study"};

// Several entries may point to one role; the earlier one in kAliases wins when a file has both
// headers.
struct Alias {
  std::string_view name;
  Role role;
};
// The plain names, in the order they are tried. events1/events2 are handled
// apart (counts or rates).
constexpr Alias kAliases[] = {
    {"total1", Role::n1i}, {"total2", Role::n2i},   {"mean1", Role::m1i},   {"sd1", Role::sd1i},
    {"n1", Role::n1i},     {"mean2", Role::m2i},    {"sd2", Role::sd2i},    {"n2", Role::n2i},
    {"r", Role::ri},       {"n", Role::ni},         {"events", Role::xi},   {"total", Role::ni},
    {"time1", Role::t1i},  {"time2", Role::t2i},    {"effect", Role::yi},   {"variance", Role::vi},
    {"se", Role::sei},     {"author", Role::study}, {"label", Role::study}, {"name", Role::study},
    {"id", Role::study},
};

// ASCII letters only, whatever the locale, so the bytes of UTF-8 headers pass through unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The size test comes first because std::equal is given no end for `b` and would read past a
// shorter one.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Gives the leftmost match. Only the headers are trimmed here, so `name` must come already
// trimmed.
std::optional<std::size_t> findHeader(std::span<const std::string_view> headers,
                                      std::string_view name) {
  for (std::size_t i = 0; i < headers.size(); ++i) {
    if (sameName(trimmed(headers[i]), name)) return i;
  }
  return std::nullopt;
}

}  // namespace

std::string_view roleName(Role role) { return kNames[static_cast<std::size_t>(role)]; }

// Plain names other than "label" are not accepted: "events1=X" in --columns is an unknown role,
// because that name alone does not tell ai from x1i.
std::optional<Role> parseRole(std::string_view name) {
  name = trimmed(name);
  for (std::size_t i = 0; i < kRoleCount; ++i) {
    if (sameName(kNames[i], name)) return static_cast<Role>(i);
  }
  if (sameName(name, "label")) return Role::study;
  return std::nullopt;
}

// Kept by hand beside kAliases, so a new alias needs an entry in both. "events1" stands under ai
// and x1i alike, since detectRoles decides between them by the time columns.
std::string_view roleAliases(Role role) {
  switch (role) {
    case Role::ai:
      return "events1";
    case Role::ci:
      return "events2";
    case Role::n1i:
      return "total1, n1";
    case Role::n2i:
      return "total2, n2";
    case Role::m1i:
      return "mean1";
    case Role::sd1i:
      return "sd1";
    case Role::m2i:
      return "mean2";
    case Role::sd2i:
      return "sd2";
    case Role::ri:
      return "r";
    case Role::ni:
      return "n, total";
    case Role::xi:
      return "events";
    case Role::x1i:
      return "events1";
    case Role::t1i:
      return "time1";
    case Role::x2i:
      return "events2";
    case Role::t2i:
      return "time2";
    case Role::yi:
      return "effect";
    case Role::vi:
      return "variance";
    case Role::sei:
      return "se";
    case Role::study:
      return "author, label, name, id";
    default:
      return "";
  }
}

RoleDetection detectRoles(std::span<const std::string_view> headers, std::string_view columnsOption,
                          std::string_view labelOption) {
  RoleDetection detection;
  RoleColumns& roles = detection.roles;
  std::vector<bool> taken(headers.size(), false);
  std::array<bool, kRoleCount> none{};  // ROLE= : no column for the role
  // The first claim wins: a role that has a column, a column that has a role and a role switched
  // off by ROLE= are left alone. The options below write the slots directly instead, so they may
  // replace an earlier choice or give one column to two roles.
  const auto assign = [&](Role role, std::size_t column) {
    auto& slot = roles.column[static_cast<std::size_t>(role)];
    if (slot || taken[column] || none[static_cast<std::size_t>(role)]) return;
    slot = column;
    taken[column] = true;
  };
  // Clears the roles found so far, so that a caller never sees a half-filled set beside a problem.
  const auto fail = [&](RoleDetection::Problem problem, std::string_view text) {
    detection.problem = problem;
    detection.text = std::string(text);
    detection.roles = RoleColumns{};
    return detection;
  };

  // --columns ROLE=HEADER,... (a header may not contain a comma here); ROLE=
  // with no header gives the role no column, not even one of its names.
  std::string_view rest = columnsOption;
  // A trailing comma is accepted, since nothing but blanks is left after it. An empty pair in the
  // middle, as in "ai=x,,ci=y", has no '=' and is reported as malformed.
  while (!trimmed(rest).empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view pair = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    // The first '=' splits the pair, so a header may itself contain one.
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos || trimmed(pair.substr(0, equals)).empty()) {
      return fail(RoleDetection::Problem::badColumnsOption, trimmed(pair));
    }
    const std::optional<Role> role = parseRole(pair.substr(0, equals));
    if (!role) return fail(RoleDetection::Problem::unknownRole, trimmed(pair.substr(0, equals)));
    const std::string_view header = trimmed(pair.substr(equals + 1));
    if (header.empty()) {
      roles.column[static_cast<std::size_t>(*role)].reset();
      none[static_cast<std::size_t>(*role)] = true;
      detection.noLabel = detection.noLabel || *role == Role::study;
      continue;
    }
    const std::optional<std::size_t> column = findHeader(headers, header);
    if (!column) return fail(RoleDetection::Problem::headerMissing, header);
    roles.column[static_cast<std::size_t>(*role)] = *column;
    taken[*column] = true;
  }
  // Comes after --columns and overwrites its study column; it also gives a label column after
  // "study=".
  if (!trimmed(labelOption).empty()) {
    const std::optional<std::size_t> column = findHeader(headers, trimmed(labelOption));
    if (!column) return fail(RoleDetection::Problem::headerMissing, trimmed(labelOption));
    roles.column[static_cast<std::size_t>(Role::study)] = *column;
    taken[*column] = true;
  }

  // The roles' own names, then the plain ones.
  for (std::size_t i = 0; i < kRoleCount; ++i) {
    if (const auto column = findHeader(headers, kNames[i])) assign(static_cast<Role>(i), *column);
  }
  for (const Alias& alias : kAliases) {
    if (const auto column = findHeader(headers, alias.name)) assign(alias.role, *column);
  }
  // Must wait until the passes above are done, because a time column may come from an option, its
  // own name or an alias. With events1 and time1 in the file, events1 becomes x1i; without time
  // columns it becomes ai.
  const bool rates = roles.has(Role::t1i) || roles.has(Role::t2i);
  if (const auto column = findHeader(headers, "events1")) {
    assign(rates ? Role::x1i : Role::ai, *column);
  }
  if (const auto column = findHeader(headers, "events2")) {
    assign(rates ? Role::x2i : Role::ci, *column);
  }
  return detection;
}

std::optional<std::size_t> sameHeaderAs(std::span<const std::string_view> headers,
                                        std::size_t column) {
  for (std::size_t i = 0; i < headers.size(); ++i) {
    if (i != column && sameName(trimmed(headers[i]), trimmed(headers[column]))) return i;
  }
  return std::nullopt;
}

// The order of the alternatives is their priority, and the order of roles within a set is the
// order in which the caller stores a row's values. Reordering either changes how cells are read.
std::vector<RoleSet> roleSetsOf(meta::Measure measure) {
  using M = meta::Measure;
  switch (measure) {
    case M::OR:
    case M::RR:
    case M::RD:
    case M::PETO:
      return {{{Role::ai, Role::bi, Role::ci, Role::di}},
              {{Role::ai, Role::n1i, Role::ci, Role::n2i}}};
    case M::MD:
    case M::SMD:
    case M::ROM:
      return {{{Role::m1i, Role::sd1i, Role::n1i, Role::m2i, Role::sd2i, Role::n2i}}};
    case M::ZCOR:
    case M::COR:
      return {{{Role::ri, Role::ni}}};
    case M::PLO:
    case M::PR:
      return {{{Role::xi, Role::ni}}};
    case M::IRR:
      return {{{Role::x1i, Role::t1i, Role::x2i, Role::t2i}}};
    case M::GEN:
      break;
  }
  return {{{Role::yi, Role::vi}}, {{Role::yi, Role::sei}}};
}

std::optional<RoleSet> completeSet(meta::Measure measure, const RoleColumns& roles) {
  for (const RoleSet& set : roleSetsOf(measure)) {
    // The set is returned as a copy, since the list it comes from lives only as long as the loop.
    if (std::all_of(set.roles.begin(), set.roles.end(), [&](Role r) { return roles.has(r); })) {
      return set;
    }
  }
  return std::nullopt;
}

std::optional<meta::Measure> defaultMeasure(const RoleColumns& roles) {
  using M = meta::Measure;
  // The order settles files that suit several measures: with ai, bi, ci, di and also yi, vi the
  // answer is OR. The measures missing here read the same roles as one that is listed, so trying
  // them would add nothing.
  for (const M measure : {M::OR, M::SMD, M::ZCOR, M::PLO, M::IRR, M::GEN}) {
    if (completeSet(measure, roles)) return measure;
  }
  return std::nullopt;
}

std::string describeSets(const std::vector<RoleSet>& sets) {
  std::string text;
  for (const RoleSet& set : sets) {
    if (!text.empty()) text += " | ";
    for (std::size_t i = 0; i < set.roles.size(); ++i) {
      if (i) text += ", ";
      text += roleName(set.roles[i]);
    }
  }
  return text;
}

}  // namespace analyze
