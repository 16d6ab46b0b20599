/*
 * Gathers the printed fields of one run and appends the finished page to the caller's string.
 * startRun empties what an earlier run left, field adds records in the order they arrive, and
 * endRun derives plots and panels from them before it renders. The run date and version come from
 * the constructor and pass from run to run inside the header.
 */
#include "page/page_export.h"

#include "page/forest_data.h"
#include "page/heterogeneity_panels.h"
#include "page/page.h"
#include "text/html.h"

namespace zelvant::page {

std::string programKindText(std::string_view analysis) {
  if (analysis == "non-directional") return "two groups, non-directional test (as zelvant5)";
  if (analysis == "correlations") return "correlations (as zelvant4)";
  // Reached by "directional" and by any word not matched above, so a new kind of analysis needs
  // its own test before this line.
  return "two groups, directional test (as zelvant2)";
}

PageExport::PageExport(std::string& out, std::string runDate, std::string_view version)
    : out_(out) {
  content_.header.runDate = std::move(runDate);
  content_.header.version = std::string(version);
}

void PageExport::startRun(const ExportRunStart& start) {
  PageHeader header = content_.header;
  header.programKind = programKindText(start.analysis);
  header.dataFile = start.dataFile;
  header.studyCount = start.studies;
  // Drops the plots and panels too, which endRun leaves in place; the header was copied out first
  // because this assignment would wipe the date and version.
  content_ = PageContent{};
  content_.header = std::move(header);
  labels_ = start.labels;
  lines_ = start.lines;
}

std::optional<PagePanel> studiesPanel(const std::vector<std::string>& labels,
                                      const std::vector<std::size_t>& lines) {
  if (lines.empty()) return std::nullopt;
  PagePanel panel;
  panel.id = "studies";
  panel.title = "Studies";
  std::string& html = panel.html;
  html +=
      "<table class=\"studies\"><caption>The studies of the data file</caption><thead><tr>"
      "<th scope=\"col\">study</th><th scope=\"col\">label</th><th scope=\"col\">line</th>"
      "</tr></thead><tbody>";
  // The lines decide the number of rows; a study beyond the end of the labels gets an empty label
  // cell.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    html += "<tr><td>" + std::to_string(i + 1) + "</td><td>";
    if (i < labels.size()) html += text::escaped(labels[i]);
    html += "</td><td>" + std::to_string(lines[i]) + "</td></tr>";
  }
  html += "</tbody></table>";
  return panel;
}

void PageExport::field(const FieldRecord& record) {
  const FieldPlace& p = record.place;
  content_.fields.push_back({p.section, p.table, p.study, p.row, p.label, p.codeName, p.column,
                             record.value, record.text});
}

void PageExport::endRun(const std::optional<ExportFault>& fault) {
  if (fault) {
    FaultPlace place;
    place.message = fault->message;
    if (fault->place) {
      place.section = std::string(fault->place->section);
      place.table = std::string(fault->place->table);
      place.label = std::string(fault->place->label);
      place.study = fault->place->study;
    }
    content_.fault = std::move(place);
  }
  // Both forests read the gathered fields, so they must be built before the fields are cleared
  // below.
  content_.plots = {hedgesOlkinForest(content_.fields), hunterSchmidtForest(content_.fields)};
  if (auto panel = studiesPanel(labels_, lines_))
    content_.panels.insert(content_.panels.begin(), std::move(*panel));
  addBeyondReport(content_);
  out_ += renderPage(content_);
  content_.fields.clear();
  content_.fault.reset();
}

}  // namespace zelvant::page
