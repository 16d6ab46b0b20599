// The help of `zelvant analyze`: usage, options, the measures, the methods,
// the roles and the header names accepted for them, with an example.
#ifndef ZELVANT_ANALYZE_HELP_H_
#define ZELVANT_ANALYZE_HELP_H_

#include <string>

#include "analyze/options.h"

namespace analyze {

std::string helpText(Language language);

// "OR, RR, RD, ..." and "FE, DL, REML, ...": the values --measure and
// --method take, for help and for the message on an unknown one.
std::string measureList();
std::string methodList();

}  // namespace analyze

#endif  // ZELVANT_ANALYZE_HELP_H_
