#include "engine/analysis.h"

#include "engine/run_time_error.h"

namespace zelvant {

void selectorFault(const Analysis& analysis, int beeps) {
  for (int i = 0; i < beeps; ++i) analysis.speaker.beep();
  throw ProgramEnd{1};
}

}  // namespace zelvant
