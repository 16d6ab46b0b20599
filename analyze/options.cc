/*
 * Settles from plain text the language of the messages and the format an output file's name
 * implies, comparing ASCII letters without regard to case and taking the environment's values from
 * the caller.
 */
#include "analyze/options.h"

namespace analyze {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::optional<Language> languageNamed(std::string_view name) {
  if (equalNoCase(name, "en")) return Language::en;
  if (equalNoCase(name, "zh-TW") || equalNoCase(name, "zh_TW")) return Language::zhTW;
  return std::nullopt;
}

}  // namespace

bool chooseLanguage(std::string_view option, std::string_view zelvantLang, std::string_view locale,
                    Language* chosen) {
  // Two letters decide: "en_US.UTF-8" gives English, while "C" or an empty locale gives Chinese.
  const Language fallback = locale.size() >= 2 && lower(locale[0]) == 'e' && lower(locale[1]) == 'n'
                                ? Language::en
                                : Language::zhTW;
  *chosen = languageNamed(zelvantLang).value_or(fallback);
  if (option.empty()) return true;
  const std::optional<Language> named = languageNamed(option);
  if (named) *chosen = *named;
  return named.has_value();
}

std::string formatForOutputName(std::string_view path) {
  // Looks at the last part of the path alone, with either kind of slash, so the dot in
  // "out.csv/results" names no format.
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  // A leading dot starts a hidden file's name, not an extension: ".json" gives "".
  if (dot == std::string_view::npos || dot == 0) return "";
  const std::string_view extension = name.substr(dot + 1);
  for (const std::string_view format : {"json", "csv", "html", "svg"}) {
    if (equalNoCase(extension, format)) return std::string(format);
  }
  if (equalNoCase(extension, "htm")) return "html";
  if (equalNoCase(extension, "txt")) return "text";
  return "";
}

}  // namespace analyze
