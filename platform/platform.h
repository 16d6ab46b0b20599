// The platform services one analysis run uses. Tests pass fakes; a real run
// passes those of SystemPlatform (platform/system_platform.h).
#ifndef ZELVANT_PLATFORM_PLATFORM_H_
#define ZELVANT_PLATFORM_PLATFORM_H_

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/speaker.h"

namespace zelvant {

struct Platform {
  Console& console;
  Speaker& speaker;
  Clock& clock;
  PeriodicTimer& timer;
  FileSystem& files;
};

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_PLATFORM_H_
