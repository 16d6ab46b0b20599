// The options of one analysis, as `zelvant analyze` takes them on its command
// line and the browser takes them from a form: each long option is a field of
// the same name in camelCase. Values are kept as the user gave them (texts);
// analyze::run checks them and words what is wrong, so every caller gets the
// same messages.
#ifndef ZELVANT_ANALYZE_OPTIONS_H_
#define ZELVANT_ANALYZE_OPTIONS_H_

#include <optional>
#include <string>
#include <string_view>

namespace analyze {

enum class Language { en, zhTW };

struct Options {
  std::string measure;            // --measure: empty chooses by the data found
  std::string method = "REML";    // --method
  std::string columns;            // --columns ROLE=HEADER,...
  std::string label;              // --label HEADER
  std::string by;                 // --by HEADER (subgroups)
  std::string moderators;         // --moderators HEADER,...
  bool knappHartung = false;      // --knapp-hartung
  double level = 95;              // --level, percent
  bool leaveOneOut = false;       // --leave-one-out
  bool influence = false;         // --influence
  bool cumulative = false;        // --cumulative
  std::string sortBy;             // --sort-by HEADER
  std::string show;               // --show HEADER,... (carried into the study rows)
  std::string table = "studies";  // --table studies|model (csv)
  std::string format = "text";    // --format text|json|csv|html|svg
  std::string figure;             // --figure forest|funnel|...
  Language lang = Language::en;   // --lang, resolved by chooseLanguage
  std::string delimiter;          // --delimiter: "", ",", ";", "tab" (or a tab), "|"
  std::string decimal;            // --decimal: "", "." or ","
  std::string sheet;              // --sheet NAME (xlsx)
};

// The language of messages, help and text: the --lang value when given
// ("en" or "zh-TW"), else ZELVANT_LANG's, else English for a locale whose
// name begins with "en" (LC_ALL, LC_MESSAGES or LANG, the first set), else
// Traditional Chinese. False when `option` names no language (`*chosen` is
// then what the rest gives); a ZELVANT_LANG that names none is passed over.
bool chooseLanguage(std::string_view option, std::string_view zelvantLang, std::string_view locale,
                    Language* chosen);

// The format an output file's name asks for ("json" for x.json, ...), or ""
// when its extension names none (or the name is "-").
std::string formatForOutputName(std::string_view path);

}  // namespace analyze

#endif  // ZELVANT_ANALYZE_OPTIONS_H_
