// One analysis of a data file's bytes: read the table, find the roles,
// compute the effect sizes, fit the model and write the output the options
// ask for. Pure: no I/O, no exception leaves it; the command and the browser
// call the same entry and get the same bytes and messages.
#ifndef ZELVANT_ANALYZE_RUN_H_
#define ZELVANT_ANALYZE_RUN_H_

#include <string>
#include <string_view>
#include <vector>

#include "analyze/options.h"

namespace analyze {

struct Outcome {
  int exitStatus = 0;  // 0 done, 1 bad data, 2 bad usage
  std::string output;  // the whole output in options.format; empty unless exitStatus is 0
  // Lines for the user, worded in options.lang, without the program's name:
  // the reason of a failure, or the rows left out of a run whose output does
  // not list them (csv and json do not show them as prose).
  std::vector<std::string> messages;
};

// `fileName` names the data in messages and picks .xlsx by its extension
// (the zip signature does too).
Outcome run(std::string_view bytes, std::string_view fileName, const Options& options);

}  // namespace analyze

#endif  // ZELVANT_ANALYZE_RUN_H_
