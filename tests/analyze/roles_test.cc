#include "analyze/roles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace analyze {
namespace {

using meta::Measure;

std::vector<std::string_view> split(std::string_view headers) {
  std::vector<std::string_view> out;
  while (true) {
    const std::size_t comma = headers.find(',');
    out.push_back(headers.substr(0, comma));
    if (comma == std::string_view::npos) return out;
    headers.remove_prefix(comma + 1);
  }
}

// "role=column,..." of every role found, in role order.
std::string found(const RoleColumns& roles) {
  std::string text;
  for (std::size_t r = 0; r < kRoleCount; ++r) {
    if (!roles.column[r]) continue;
    if (!text.empty()) text += ',';
    text += std::string(roleName(static_cast<Role>(r))) + "=" + std::to_string(*roles.column[r]);
  }
  return text;
}

TEST(RoleDetection, FindsEachKindOfDataByItsHeaders) {
  struct Case {
    std::string_view headers;
    std::string_view roles;
    std::optional<Measure> measure;
  };
  const Case cases[] = {
      // The reference package's own names, in any case.
      {"Study,AI,bi,Ci,DI", "ai=1,bi=2,ci=3,di=4,study=0", Measure::OR},
      {"study,ai,n1i,ci,n2i", "ai=1,ci=3,n1i=2,n2i=4,study=0", Measure::OR},
      // The plain names.
      {"author,events1,total1,events2,total2", "ai=1,ci=3,n1i=2,n2i=4,study=0", Measure::OR},
      {"name,mean1,sd1,n1,mean2,sd2,n2", "n1i=3,n2i=6,m1i=1,sd1i=2,m2i=4,sd2i=5,study=0",
       Measure::SMD},
      {"label,r,n", "ri=1,ni=2,study=0", Measure::ZCOR},
      {"id,events,total", "ni=2,xi=1,study=0", Measure::PLO},
      // events1/events2 beside times are the rates' events, not counts.
      {"trial,events1,time1,events2,time2", "x1i=1,t1i=2,x2i=3,t2i=4", Measure::IRR},
      {"study,effect,variance", "yi=1,vi=2,study=0", Measure::GEN},
      {"study,effect,se", "yi=1,sei=2,study=0", Measure::GEN},
      // Surrounding blanks of a header are not part of its name.
      {" study , yi ,vi ", "yi=1,vi=2,study=0", Measure::GEN},
      // The raw data wins over a computed effect beside it.
      {"study,yi,vi,ri,ni", "ri=3,ni=4,yi=1,vi=2,study=0", Measure::ZCOR},
      // An incomplete set is no kind of data.
      {"study,ai,bi,ci", "ai=1,bi=2,ci=3,study=0", std::nullopt},
      {"trial,dose,outcome", "", std::nullopt},
      // A role's own name is taken before a plain name of the same role.
      {"n1,n1i,m1i,sd1i,m2i,sd2i,n2i", "n1i=1,n2i=6,m1i=2,sd1i=3,m2i=4,sd2i=5", Measure::SMD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headers);
    const std::vector<std::string_view> headers = split(c.headers);
    const RoleDetection detection = detectRoles(headers, "", "");
    ASSERT_EQ(detection.problem, RoleDetection::Problem::none);
    EXPECT_EQ(found(detection.roles), c.roles);
    EXPECT_EQ(defaultMeasure(detection.roles), c.measure);
  }
}

TEST(RoleDetection, ColumnsAndLabelOptionsMapOtherHeaders) {
  const std::vector<std::string_view> headers = split("Trial,Mean_T,SD_T,N_T,Mean_C,SD_C,N_C,Year");
  const RoleDetection detection =
      detectRoles(headers, "m1i=Mean_T, sd1i=sd_t,n1i=N_T,m2i=Mean_C,sd2i=SD_C,n2i=N_C", "year");
  ASSERT_EQ(detection.problem, RoleDetection::Problem::none);
  EXPECT_EQ(found(detection.roles), "n1i=3,n2i=6,m1i=1,sd1i=2,m2i=4,sd2i=5,study=7");
  EXPECT_EQ(defaultMeasure(detection.roles), Measure::SMD);

  // --columns wins over a header that has the role's own name.
  const std::vector<std::string_view> both = split("study,yi,vi,logOR");
  EXPECT_EQ(found(detectRoles(both, "yi=logOR", "").roles), "yi=3,vi=2,study=0");

  // ROLE= gives the role no column, not even one of its names; study= no labels.
  const std::vector<std::string_view> variances = split("study,yi,vi,sei");
  const RoleDetection noVi = detectRoles(variances, "vi=", "");
  ASSERT_EQ(noVi.problem, RoleDetection::Problem::none);
  EXPECT_EQ(found(noVi.roles), "yi=1,sei=3,study=0");
  EXPECT_FALSE(noVi.noLabel);
  const RoleDetection noStudy = detectRoles(variances, " study = ,vi=", "");
  EXPECT_EQ(found(noStudy.roles), "yi=1,sei=3");
  EXPECT_TRUE(noStudy.noLabel);
  // The role given a column after all, by a later pair or by --label.
  EXPECT_EQ(found(detectRoles(variances, "vi=,vi=sei", "").roles), "yi=1,vi=3,study=0");
  EXPECT_EQ(found(detectRoles(variances, "study=", "vi").roles), "yi=1,sei=3,study=2");
}

TEST(RoleDetection, ColumnsOptionProblemsNameTheBadPart) {
  const std::vector<std::string_view> headers = split("study,yi,vi");
  struct Case {
    std::string_view columns;
    std::string_view label;
    RoleDetection::Problem problem;
    std::string_view text;
  };
  const Case cases[] = {
      {"yi", "", RoleDetection::Problem::badColumnsOption, "yi"},
      {"yi=vi,=vi", "", RoleDetection::Problem::badColumnsOption, "=vi"},
      {"effect=yi", "", RoleDetection::Problem::unknownRole, "effect"},
      {"yi=logOR", "", RoleDetection::Problem::headerMissing, "logOR"},
      {"", "Author", RoleDetection::Problem::headerMissing, "Author"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    const RoleDetection detection = detectRoles(headers, c.columns, c.label);
    EXPECT_EQ(detection.problem, c.problem);
    EXPECT_EQ(detection.text, c.text);
  }
}

TEST(RoleSets, MeasuresNeedTheirColumns) {
  RoleColumns totals;
  for (const Role role : {Role::ai, Role::n1i, Role::ci, Role::n2i}) {
    totals.column[static_cast<std::size_t>(role)] = 0;
  }
  const std::optional<RoleSet> set = completeSet(Measure::RR, totals);
  ASSERT_TRUE(set);
  EXPECT_EQ(describeSets({*set}), "ai, n1i, ci, n2i");
  EXPECT_FALSE(completeSet(Measure::SMD, totals));
  EXPECT_EQ(describeSets(roleSetsOf(Measure::GEN)), "yi, vi | yi, sei");
}

}  // namespace
}  // namespace analyze
