#include "config/help.h"
#include "config/programs.h"
#include "engine/driver.h"
#include "platform/system_platform.h"

int main(int argc, char** argv) {
  if (const auto status =
          zelvant::answerInformationRequest("zelvant5", zelvant::kZelvant5Config, argc, argv)) {
    return *status;
  }
  zelvant::SystemPlatform system;
  return zelvant::runAnalysisProgram(
      zelvant::kZelvant5Config, zelvant::processCommandLineArgument(argc, argv, system.encoding()),
      system.platform());
}
