// Effect sizes from study data, as R's metafor escalc() computes them with its
// defaults: the effect yi and its sampling variance vi of each study, apart
// from any model.
#pragma once

#include <cstddef>
#include <vector>

#include "meta/measure.h"

namespace meta {

// The study data in columns, named as escalc's arguments. Only the columns the
// measure needs are filled, each with one value per study; NaN is an empty cell.
//   OR RR RD PETO:  ai bi ci di (2x2 counts), or ai n1i ci n2i (events, totals)
//   MD SMD ROM:     m1i sd1i n1i m2i sd2i n2i
//   ZCOR COR:       ri ni
//   PLO PR:         xi ni
//   IRR:            x1i t1i x2i t2i
//   GEN:            yi vi
struct StudyData {
  std::vector<double> ai, bi, ci, di, n1i, n2i, m1i, sd1i, m2i, sd2i, ri, ni, xi, x1i, t1i, x2i,
      t2i, yi, vi;
};

// What escalc does with zero cells (its add=, to=, drop00= arguments).
enum class AddTo {
  only0,   // to every cell of a table that has a zero cell (the default)
  all,     // to every cell of every table
  if0all,  // to every cell of every table when any table has a zero cell
  none,    // never
};
struct EscalcOptions {
  double add = 0.5;
  AddTo to = AddTo::only0;
  bool drop00 = false;  // true: a study with no events in both groups gets NaN
};

struct Effects {
  Measure measure = Measure::GEN;
  std::vector<double> yi, vi;  // NaN where a study's cells do not give the effect
  std::size_t size() const { return yi.size(); }
};

// The number of studies is that of the measure's first column (ai, m1i, ri,
// xi, x1i or yi; for 2x2 data, bi or n1i complete the table). SMD is Hedges'
// g with the exact gamma-function correction and the large-sample variance
// (vtype "LS"); ZCOR's vi is 1 / (ni - 3); COR's vi is (1 - ri^2)^2 / (ni - 1).
// A study whose cells are empty or out of range gets NaN yi and vi.
Effects escalc(Measure measure, const StudyData& data, const EscalcOptions& options = {});

// For the 2x2 measures: the table of study i as ai, bi, ci, di, completing bi =
// n1i - ai and di = n2i - ci when the totals were given. REQUIRES: i < size.
struct Table2x2 {
  double ai, bi, ci, di;
};
Table2x2 table2x2(const StudyData& data, std::size_t i);
// The number of studies the data holds for the measure.
std::size_t studyCount(Measure measure, const StudyData& data);

}  // namespace meta
