/*
 * Runs the directional two-group analysis and returns its exit status.
 */
#include "config/program_main.h"
#include "config/programs.h"

int main(int argc, char** argv) {
  return zelvant::analysisProgramMain("zelvant2", zelvant::kZelvant2Config, argc, argv);
}
