// The platform of a real run, chosen from the terminal and the settings:
//   ZELVANT_CONSOLE_ENCODING  utf-8 | big5 (default: big5 when the locale's
//                             character set is Big5, else utf-8)
//   ZELVANT_SOUND             auto (default) | bell | off | log:PATH
#ifndef ZELVANT_PLATFORM_SYSTEM_PLATFORM_H_
#define ZELVANT_PLATFORM_SYSTEM_PLATFORM_H_

#include <memory>

#include "platform/platform.h"

namespace zelvant {

class SystemPlatform {
 public:
  SystemPlatform();
  ~SystemPlatform();
  SystemPlatform(const SystemPlatform&) = delete;
  SystemPlatform& operator=(const SystemPlatform&) = delete;

  Platform& platform() { return *platform_; }
  ConsoleEncoding encoding() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  std::unique_ptr<Platform> platform_;
};

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_SYSTEM_PLATFORM_H_
