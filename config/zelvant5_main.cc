#include "config/programs.h"
#include "engine/driver.h"

int main(int argc, char** argv) {
  return zelvant::runAnalysisProgram(zelvant::kZelvant5Config, argc, argv);
}
