// The page as a rendering of one run: it keeps every printed field with its
// place as the report writer produces it, and when the run ends (normally or
// by a fault) writes the whole page from them. Nothing is evaluated again.
#ifndef ZELVANT_PAGE_PAGE_EXPORT_H_
#define ZELVANT_PAGE_PAGE_EXPORT_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page/page_content.h"
#include "render/export_run.h"

namespace zelvant::page {

class PageExport : public ExportWriter {
 public:
  // Appends the page of each run to `out`. `runDate` and `version` go into
  // the header.
  PageExport(std::string& out, std::string runDate, std::string_view version);

  void startRun(const ExportRunStart& start) override;
  void field(const FieldRecord& record) override;
  void endRun(const std::optional<ExportFault>& fault) override;
  void finish() override {}

 private:
  std::string& out_;
  PageContent content_;
  std::vector<std::string> labels_;  // of a data file with a header
  std::vector<std::size_t> lines_;
};

// The panel that names the studies of a data file with a header: each
// study's number, label and line in the file; none for the legacy lines.
std::optional<PagePanel> studiesPanel(const std::vector<std::string>& labels,
                                      const std::vector<std::size_t>& lines);

// The header's words for the kind of analysis ("directional" gives "two
// groups, directional test (as zelvant2)").
std::string programKindText(std::string_view analysis);

}  // namespace zelvant::page

#endif  // ZELVANT_PAGE_PAGE_EXPORT_H_
