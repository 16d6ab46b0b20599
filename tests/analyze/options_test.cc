/*
 * Checks, by tables of cases, two choices made from plain strings: chooseLanguage, which returns
 * whether the option was valid and writes the language through a pointer, and formatForOutputName,
 * which gives "" when a path settles no format.
 */
#include "analyze/options.h"

#include <gtest/gtest.h>

namespace analyze {
namespace {

TEST(ChooseLanguage, OptionThenVariableThenLocale) {
  struct Case {
    std::string_view option, zelvantLang, locale;
    bool ok;
    Language language;
  };
  const Case cases[] = {
      {"en", "zh-TW", "zh_TW.UTF-8", true, Language::en},
      {"zh-TW", "en", "en_US.UTF-8", true, Language::zhTW},
      {"", "en", "zh_TW.UTF-8", true, Language::en},
      {"", "zh-TW", "en_GB.UTF-8", true, Language::zhTW},
      {"", "", "en_US.UTF-8", true, Language::en},
      {"", "", "C.UTF-8", true, Language::zhTW},
      {"", "", "", true, Language::zhTW},
      // A variable naming no language is passed over; an option is an error.
      {"", "fr", "en_US.UTF-8", true, Language::en},
      {"fr", "", "en_US.UTF-8", false, Language::en},
      {"fr", "en", "zh_TW.UTF-8", false, Language::en},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + "|" + std::string(c.zelvantLang) + "|" +
                 std::string(c.locale));
    // Starts as zhTW so that the two refused "fr" cases, which expect en, prove that the language
    // is still set from the variable or the locale when false is returned.
    Language language = Language::zhTW;
    EXPECT_EQ(chooseLanguage(c.option, c.zelvantLang, c.locale, &language), c.ok);
    EXPECT_EQ(language, c.language);
  }
}

TEST(FormatForOutputName, ExtensionPicksTheFormat) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"out/results.json", "json"},
      {"R.CSV", "csv"},
      {"forest.svg", "svg"},
      {"page.html", "html"},
      {"notes.txt", "text"},
      {"-", ""},
      {"results", ""},
      {"dir.json/results", ""},
      {".json", ""},
  };
  // The extension is that of the last path part: the dot in "dir.json/results" is the directory's,
  // and ".json" is all name.
  for (const auto& [path, format] : cases) {
    EXPECT_EQ(formatForOutputName(path), format) << path;
  }
}

}  // namespace
}  // namespace analyze
