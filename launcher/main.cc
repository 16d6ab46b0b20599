/*
 * Answers a help or version request, or else runs the menu dialogue; either way the result is the
 * exit status.
 */
#include "launcher/help.h"
#include "launcher/launcher.h"

int main(int argc, char** argv) {
  if (const auto status = zelvant::answerLauncherInformationRequest(argc, argv)) return *status;
  return zelvant::runLauncher();
}
