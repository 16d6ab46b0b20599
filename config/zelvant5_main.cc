#include "config/programs.h"
#include "engine/driver.h"
#include "platform/system_platform.h"

int main(int argc, char** argv) {
  zelvant::SystemPlatform system;
  return zelvant::runAnalysisProgram(zelvant::kZelvant5Config,
                                     zelvant::commandLineArgument(argc, argv, system.encoding()),
                                     system.platform());
}
