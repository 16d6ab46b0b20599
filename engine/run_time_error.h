// Run-time faults that end an analysis run with one of the system's fixed
// messages, and the exceptions that carry them to the driver.
//
// Statistics, the formatter and the loader never recover from a fault: they
// throw, the driver catches, writes the message and returns the exit status.
// Throwing (rather than calling exit()) lets the report file be closed with
// everything written before the fault.
#ifndef ZELVANT_ENGINE_RUN_TIME_ERROR_H_
#define ZELVANT_ENGINE_RUN_TIME_ERROR_H_

#include <optional>
#include <string>
#include <string_view>

#include "engine/field_place.h"

namespace zelvant {

enum class RunTimeError {
  fileNotFound,
  noMoreData,
  subscriptOutOfRange,
  illegalFunctionCall,
  divisionByZero,
  overflow,
  pathOrFileAccess,
};

// The exact message text of an error (UTF-8; the console and the report
// convert it to their own encoding).
std::string_view messageText(RunTimeError error);

// A run-time fault: the run ends with messageText(error). A fault while the
// report is written carries the place of the field being computed.
struct RunTimeFault {
  RunTimeError error;
  std::optional<FieldPlace> place = std::nullopt;
};

// The line after the message of a fault in the report, in the system's
// language: the section, the study (or the totals row) and the report label
// where the run ended; the report ends there.
std::string faultPlaceText(const FieldPlace& place);

// The program ends with a message of its own (a rejected data file, the
// formatter's overflow of its field, a refused report name). The message has
// already been written when this is thrown.
struct ProgramEnd {
  int exitStatus;
};

[[noreturn]] void endRun(RunTimeError error);

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_RUN_TIME_ERROR_H_
