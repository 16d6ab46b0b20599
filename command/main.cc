/*
 * Hands the process arguments and the exit status straight through runZelvantCommand.
 */
#include "command/command.h"

int main(int argc, char** argv) { return zelvant::runZelvantCommand(argc, argv); }
