#include "config/help.h"
#include "config/programs.h"
#include "engine/driver.h"
#include "platform/system_platform.h"

int main(int argc, char** argv) {
  if (const auto status =
          zelvant::answerInformationRequest("zelvant2", zelvant::kZelvant2Config, argc, argv)) {
    return *status;
  }
  zelvant::SystemPlatform system;
  return zelvant::runAnalysisProgram(
      zelvant::kZelvant2Config, zelvant::processCommandLineArgument(argc, argv, system.encoding()),
      system.platform());
}
