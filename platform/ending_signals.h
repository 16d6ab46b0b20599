// The one owner of the signals (console events) that end the process: when
// one comes, every file still registered here is removed and the terminal is
// restored, and then the process ends as the signal would have ended it. The
// console registers its terminal restore and the file system the temporary
// file of every output being written; nothing else installs handlers for
// these signals.
//
// A signal that whoever started the process ignores stays ignored. A
// file-size limit is never a signal here: a write beyond it fails like a
// write to a full disk, so the run can end with its message.
#ifndef ZELVANT_PLATFORM_ENDING_SIGNALS_H_
#define ZELVANT_PLATFORM_ENDING_SIGNALS_H_

#include <string>

namespace zelvant {

// An action run by the signal handler: it may only call what is safe in a
// signal handler (no allocation, no locks, no exceptions).
using EndingAction = void (*)();

// Sets the action that puts the terminal back as it was (one at a time; a
// null action clears it), and installs the handlers if they are not yet.
void setTerminalRestore(EndingAction restore);

// While it lives, the file `path` is removed when a signal ends the process.
// ok() is false when the name is too long to keep or too many files are
// guarded at once: the caller must then not create the file.
class RemoveOnEndingSignal {
 public:
  explicit RemoveOnEndingSignal(const std::string& path);
  ~RemoveOnEndingSignal();
  RemoveOnEndingSignal(const RemoveOnEndingSignal&) = delete;
  RemoveOnEndingSignal& operator=(const RemoveOnEndingSignal&) = delete;

  bool ok() const { return slot_ >= 0; }
  // The file is gone or in place under its final name: stop guarding it.
  void release();

 private:
  int slot_ = -1;
};

// Installs the handlers (idempotent); the functions above call it.
void installEndingSignalHandlers();

// From now on a write beyond the file-size limit fails instead of ending the
// process (idempotent; the file system calls it when it is made, so that
// standard output is held to it too). Nothing to do where the limit is no
// signal.
void keepFileSizeLimitFromEnding();

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_ENDING_SIGNALS_H_
