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
#include "analyze/output_sink.h"
#include "sheet/table.h"

namespace analyze {

struct Outcome {
  int exitStatus = 0;  // 0 done, 1 bad data (or the output's write failed), 2 bad usage
  // The whole output in options.format, when run() was given no `write`;
  // empty unless exitStatus is 0.
  std::string output;
  bool writeFailed = false;  // `write` returned false (the writer stopped there)
  // Lines for the user, worded in options.lang, without the program's name:
  // the reason of a failure, or the rows left out of a run whose output does
  // not list them (csv and json do not show them as prose).
  std::vector<std::string> messages;
};

// `fileName` names the data in messages and picks .xlsx by its extension
// (the zip signature does too). With `write`, the output is handed to it in
// pieces as it is written (the first only once the analysis has succeeded:
// nothing is written on bad input) instead of being kept in Outcome::output.
Outcome run(std::string_view bytes, std::string_view fileName, const Options& options,
            const OutputSink::Write& write = {});
// The same on bytes the caller hands over: delimited text is read in place,
// so the file is not held twice while it is analysed.
Outcome runOwned(std::string bytes, std::string_view fileName, const Options& options,
                 const OutputSink::Write& write = {});

// The same run on a table its caller read (or failed to read) by itself: the
// browser, which unzips a workbook and parses its XML on its own and hands
// the cells to sheet::readXlsxCells. The options are checked as by run();
// their delimiter, decimal and sheet are the caller's to apply.
Outcome runOnTable(sheet::ReadResult table, std::string_view fileName, const Options& options,
                   const OutputSink::Write& write = {});

}  // namespace analyze

#endif  // ZELVANT_ANALYZE_RUN_H_
