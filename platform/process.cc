/*
 * Runs a program inside the console's handover, skipping the handover when the lookup finds
 * nothing to run.
 */
#include "platform/process.h"

#include "platform/console.h"

namespace zelvant {

RunResult runProgram(Console& console, std::string_view name, std::string_view argument) {
  if (!findProgram(name)) return {RunOutcome::notFound};
  RunResult result{RunOutcome::notFound};
  console.handOver([&] { result = runProgram(name, argument); });
  return result;
}

}  // namespace zelvant
