// Short explanations of the report's labels: the words the page shows beside
// each label (as a title and in the glossary under each table). They are the
// words of the guide to the report (docs/report-guide.md), taken from its
// tables; a test keeps the two the same. One table, so that every rendering
// that explains a label uses the same words.
#ifndef ZELVANT_PAGE_GLOSSARY_H_
#define ZELVANT_PAGE_GLOSSARY_H_

#include <span>
#include <string_view>

namespace zelvant::page {

struct LabelExplanation {
  std::string_view codeName;  // the name in docs/labels.md (hedges_olkin::dPlus, di, ...)
  std::string_view label;     // the report label it stands under
  std::string_view text;      // one or two sentences
};

// Every explained label.
std::span<const LabelExplanation> labelExplanations();

// The explanation of a field: looked up by its code name, else by its report
// label when that label has one meaning only; empty when none is known.
std::string_view explainLabel(std::string_view codeName, std::string_view label);

}  // namespace zelvant::page

#endif  // ZELVANT_PAGE_GLOSSARY_H_
