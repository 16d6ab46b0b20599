#include "config/help.h"
#include "config/programs.h"
#include "engine/driver.h"

int main(int argc, char** argv) {
  if (const auto status =
          zelvant::answerInformationRequest("zelvant4", zelvant::kZelvant4Config, argc, argv)) {
    return *status;
  }
  return zelvant::runAnalysisProgram(zelvant::kZelvant4Config, argc, argv);
}
