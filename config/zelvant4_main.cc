#include "config/help.h"
#include "config/programs.h"
#include "engine/driver.h"
#include "platform/system_platform.h"

int main(int argc, char** argv) {
  if (const auto status =
          zelvant::answerInformationRequest("zelvant4", zelvant::kZelvant4Config, argc, argv)) {
    return *status;
  }
  zelvant::SystemPlatform system;
  return zelvant::runAnalysisProgram(
      zelvant::kZelvant4Config, zelvant::processCommandLineArgument(argc, argv, system.encoding()),
      system.platform());
}
