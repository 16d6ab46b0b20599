/*
 * Runs the correlation-record analysis and returns its exit status.
 */
#include "config/program_main.h"
#include "config/programs.h"

int main(int argc, char** argv) {
  return zelvant::analysisProgramMain("zelvant4", zelvant::kZelvant4Config, argc, argv);
}
