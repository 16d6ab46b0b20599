/*
 * Converts through localtime_r, which fills the caller's struct, not shared storage.
 */
#include <time.h>

#include "platform/system_clock.h"

namespace zelvant {

std::tm localTime(std::time_t instant) {
  std::tm local{};
  localtime_r(&instant, &local);
  return local;
}

}  // namespace zelvant
