#include "config/help.h"
#include "config/programs.h"
#include "engine/driver.h"

int main(int argc, char** argv) {
  if (const auto status =
          zelvant::answerInformationRequest("zelvant5", zelvant::kZelvant5Config, argc, argv)) {
    return *status;
  }
  return zelvant::runAnalysisProgram(zelvant::kZelvant5Config, argc, argv);
}
