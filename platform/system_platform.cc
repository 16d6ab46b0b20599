/*
 * Builds the parts of a real run, owns them, and offers them together as one Platform.
 */
#include "platform/system_platform.h"

#include <cstdlib>

#include "platform/ending_signals.h"
#include "platform/sound.h"
#include "platform/system_clock.h"
#include "platform/system_console.h"

namespace zelvant {

// The members are built from top to bottom: the signal handlers come before the console, and
// `encoding` must stay above `console`, which is made from it.
struct SystemPlatform::Parts {
  // The platform owns the signals that end the run from its start on.
  bool signalsOwned = (installEndingSignalHandlers(), true);
  ConsoleEncoding encoding = systemConsoleEncoding();
  std::unique_ptr<Console> console = makeSystemConsole(encoding);
  std::unique_ptr<Speaker> speaker = makeSystemSpeaker(std::getenv("ZELVANT_SOUND"));
  SystemClock clock;
  ThreadTimer timer;
  std::unique_ptr<FileSystem> files = makeSystemFileSystem();
};

SystemPlatform::SystemPlatform()
    : parts_(std::make_unique<Parts>()),
      platform_(std::make_unique<Platform>(Platform{
          *parts_->console, *parts_->speaker, parts_->clock, parts_->timer, *parts_->files})) {}

SystemPlatform::~SystemPlatform() {
  // Stopping the timer joins its thread, so that no handler is still running when the parts are
  // destroyed.
  parts_->timer.stop();
  platform_.reset();
  parts_.reset();
}

ConsoleEncoding SystemPlatform::encoding() const { return parts_->encoding; }

}  // namespace zelvant
