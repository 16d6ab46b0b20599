// What a page shows: the run's header, every printed field of the report in
// the order the evaluation produced it, the fault that ended the run (if
// any), the forest plots drawn from those fields and further panels.
//
// The page computes no statistic: everything it shows is taken from one
// evaluation of the report.
#ifndef ZELVANT_PAGE_PAGE_CONTENT_H_
#define ZELVANT_PAGE_PAGE_CONTENT_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/forest_plot.h"

namespace zelvant::page {

// The forest plots are drawn by draw/ from labelled rows that page/ fills
// from the run's fields.
using draw::ForestPlot;
using draw::ForestRow;
using draw::PooledRow;
using draw::PooledStyle;
using draw::ShownValue;

// One printed field of the report with its place. The place texts are views
// of the system's static texts (the report writer's table layouts), valid for
// the whole run; the printed text is owned.
struct Field {
  std::string_view section;   // the report section ("Hedges&Olkin(1985)")
  std::string_view table;     // the table within the section ("studies", "Total")
  int study = 0;              // 1-based study number; 0 in a totals row
  std::string_view row;       // the label of a totals row ("Σ", "rci"); empty in a study row
  std::string_view label;     // the report label the field stands under
  std::string_view codeName;  // its name in docs/labels.md
  int column = 0;             // 0-based index of the field in its row
  float value = 0.0f;         // as computed in single precision
  std::string text;           // as printed (the 11-character field)
};

// Where and why a run-time fault ended the run.
struct FaultPlace {
  std::string message;  // the system's message ("除數為 0")
  std::string section;
  std::string table;
  std::string label;
  int study = 0;  // 0: in a totals row or outside any study
};

struct PageHeader {
  std::string programKind;  // "two groups, directional test (zelvant2)"
  std::string dataFile;     // as given on the command line
  int studyCount = 0;
  std::string runDate;  // "2026-12-23 22:15:04"
  std::string version;  // the suite's version
};

// A panel of its own between the forest plots and the tables, for analyses
// beyond the legacy report (a heterogeneity panel, a funnel plot). `html` is
// a complete, valid HTML fragment, made by its own renderer.
struct PagePanel {
  std::string id;
  std::string title;
  std::string html;
};

struct PageContent {
  PageHeader header;
  std::vector<Field> fields;
  std::optional<FaultPlace> fault;
  std::vector<ForestPlot> plots;
  std::vector<PagePanel> panels;
};

}  // namespace zelvant::page

#endif  // ZELVANT_PAGE_PAGE_CONTENT_H_
