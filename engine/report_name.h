// The name of a legacy program's report: derived from the data file's name as
// the program was given it.
#ifndef ZELVANT_ENGINE_REPORT_NAME_H_
#define ZELVANT_ENGINE_REPORT_NAME_H_

#include <string>

#include "platform/command_line.h"

namespace zelvant {

// The report's name: the data file's directory part as given, then its file
// name upper-cased, up to and including the first "." of the file name and
// "prn" (or the whole file name and ".prn" when it has no "."):
// data/study1.txt gives data/STUDY1.prn, A.B.C gives A.prn, STUDY gives STUDY.prn.
std::string reportFileName(const CommandLineArgument& argument);

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_REPORT_NAME_H_
