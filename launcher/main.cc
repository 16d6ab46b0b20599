#include "launcher/launcher.h"

int main() { return zelvant::runLauncher(); }
