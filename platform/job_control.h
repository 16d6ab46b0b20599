// Stopping and continuing the program from its terminal (Ctrl-Z, then fg):
// the platform owns these signals as it owns those that end the process
// (platform/ending_signals.h), and runs what the console registers, so that a
// stopped program leaves the terminal in its normal mode and a continued one
// takes its own mode back and shows its screen again.
#ifndef ZELVANT_PLATFORM_JOB_CONTROL_H_
#define ZELVANT_PLATFORM_JOB_CONTROL_H_

#include "platform/ending_signals.h"

namespace zelvant {

// `stop` runs when the terminal stops the program (SIGTSTP), before it stops;
// `resume` when it continues (SIGCONT, after any stop). Both run in a signal
// handler: they may only call what is safe there. Null actions clear them.
// Installs the handlers the first time; a stop signal that whoever started
// the program ignores stays ignored.
void setJobControlActions(EndingAction stop, EndingAction resume);

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_JOB_CONTROL_H_
