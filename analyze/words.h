// One text in the run's language: English or Traditional Chinese.
#ifndef ZELVANT_ANALYZE_WORDS_H_
#define ZELVANT_ANALYZE_WORDS_H_

#include <string>
#include <string_view>

#include "analyze/options.h"

namespace analyze {

inline std::string say(Language language, std::string_view english, std::string_view chinese) {
  return std::string(language == Language::en ? english : chinese);
}

}  // namespace analyze

#endif  // ZELVANT_ANALYZE_WORDS_H_
