#include "platform/system_console.h"

#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/ending_signals.h"
#include "platform/input_buffer.h"
#include "platform/job_control.h"
#include "platform/stream_input.h"
#include "platform/terminal_kind.h"
#include "platform/terminal_renderer.h"
#include "platform/transcript.h"

namespace zelvant {
namespace {

// Serialises every write to the console's streams: the timer may ring the
// terminal bell from another thread while the console draws.
std::mutex writeMutex;

// The terminal's own mode, kept while it is in raw mode; the restore that a
// signal ending the run calls reads it, so it lives outside any object.
struct termios savedMode;
// The raw mode that is set while rawActive is true (taken back after a stop).
struct termios rawMode;
std::atomic<bool> rawActive{false};
// The terminal's scroll region is set: the run's output is being drawn.
std::atomic<bool> terminalDrawn{false};
// Written to when the program continues after a stop, so that a read waiting
// for a key wakes up and the screen is drawn again; -1 while there is none.
int resumePipe[2] = {-1, -1};
// The program continued after a stop: the terminal no longer shows the screen.
std::atomic<bool> screenLost{false};

// Run by the owner of the ending signals (platform/ending_signals.h) when one
// ends the run, and before a stop: the terminal's own mode and whole-terminal
// scrolling again.
void restoreTerminalOnSignal() {
  if (rawActive.load()) tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
  if (terminalDrawn.load()) {
    static const char kReset[] =
        "\x1b"
        "7\x1b[r\x1b"
        "8\r\n";  // whole-terminal scrolling
    [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, kReset, sizeof kReset - 1);
  }
}

// Run when the program continues after a stop: the raw mode again if a key
// or a line was being read, and a wake-up for the reader to redraw.
void resumeTerminalOnSignal() {
  if (rawActive.load()) tcsetattr(STDIN_FILENO, TCSANOW, &rawMode);
  if (terminalDrawn.load()) screenLost = true;
  if (resumePipe[1] >= 0) {
    const char wake = 1;
    [[maybe_unused]] ssize_t ignored = write(resumePipe[1], &wake, 1);
  }
}

void installSignalHandlers() {
  setTerminalRestore(restoreTerminalOnSignal);
  setJobControlActions(restoreTerminalOnSignal, resumeTerminalOnSignal);
}

// What the console does when the program has continued after a stop while
// it waited for input (draw its screen again).
std::function<void()> redrawAfterResume;

// Whether the program continued after a stop since the last call.
bool resumedSinceLastCall() {
  if (resumePipe[0] < 0) return false;
  char drained[16];
  bool resumed = false;
  while (read(resumePipe[0], drained, sizeof drained) > 0) resumed = true;
  return resumed;
}

// Raw mode while it lives: no echo, no waiting for Enter; Ctrl-C still
// interrupts (and the handler restores the mode first).
class RawMode {
 public:
  RawMode() {
    if (rawActive.load()) return;  // already raw: the outer one restores
    struct termios mode {};
    if (tcgetattr(STDIN_FILENO, &mode) != 0) return;
    installSignalHandlers();
    savedMode = mode;
    mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
    mode.c_iflag &= static_cast<tcflag_t>(~IXON);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    rawMode = mode;
    rawActive = true;
    if (tcsetattr(STDIN_FILENO, TCSADRAIN, &mode) != 0) rawActive = false;
  }
  ~RawMode() { restoreTerminalMode(); }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;
};

// Bytes read from the terminal that were typed ahead while the launcher asked
// the terminal where its cursor is: the next reads take them first.
std::deque<unsigned char> typedAhead;

// Standard input, a block at a time: a reply of 50 MB takes a few hundred
// reads, not 50 million.
InputBuffer standardInput([](unsigned char* to, std::size_t size) -> long {
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, to, size);
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
});

// The next byte of standard input, or -1 at its end (or after `timeoutMs`
// milliseconds without one, when given).
// A continue after a stop while it waits redraws the screen first.
int readInputByte(int timeoutMs) {
  if (standardInput.holdsBytes()) return standardInput.next();
  if (timeoutMs >= 0 || resumePipe[0] >= 0) {
    struct pollfd pollers[2] = {{STDIN_FILENO, POLLIN, 0}, {resumePipe[0], POLLIN, 0}};
    for (;;) {
      const int ready = poll(pollers, resumePipe[0] >= 0 ? 2 : 1, timeoutMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return -1;
      if ((pollers[1].revents & POLLIN) != 0 && resumedSinceLastCall() && redrawAfterResume) {
        redrawAfterResume();
      }
      if (pollers[0].revents != 0) break;
    }
  }
  return standardInput.next();
}

// The next byte typed ahead, else of standard input.
int readByte(int timeoutMs = -1) {
  if (!typedAhead.empty()) {
    const unsigned char byte = typedAhead.front();
    typedAhead.pop_front();
    return byte;
  }
  return readInputByte(timeoutMs);
}

bool fitsCharacter(int byte, ConsoleEncoding encoding) {
  return encoding == ConsoleEncoding::big5 ? byte >= 0x40 && byte != 0x7F && byte != 0xFF
                                           : byte >= 0x80 && byte <= 0xBF;
}

// The rest of an escape sequence after ESC (cursor keys, function keys).
void readEscapeSequence(std::string& key) {
  const int second = readByte(50);
  if (second < 0) return;
  key += static_cast<char>(second);
  if (second != '[' && second != 'O') return;
  for (;;) {
    const int byte = readByte(50);
    if (byte < 0) return;
    key += static_cast<char>(byte);
    if (second == 'O' || (byte >= 0x40 && byte <= 0x7E)) return;
  }
}

// The rest of a character whose lead byte is key[0].
void readCharacterRest(std::string& key, ConsoleEncoding encoding) {
  const int length = characterLength(static_cast<unsigned char>(key[0]), encoding);
  for (int i = 1; i < length; ++i) {
    const int byte = readByte(100);
    if (byte < 0 || !fitsCharacter(byte, encoding)) return;
    key += static_cast<char>(byte);
  }
}

// Keys and lines typed on a terminal. With `editLines` (the screen is drawn on
// the terminal too) a line is read in raw mode and edited here; else the
// terminal's own line editing and echo serve.
class TerminalInput : public ConsoleInput {
 public:
  TerminalInput(ConsoleEncoding encoding, bool editLines)
      : encoding_(encoding), editLines_(editLines), cooked_([] { return readByte(); }, encoding) {}

  std::optional<InputLine> readLine(const std::function<void(std::string_view)>& typed,
                                    std::size_t limit) override {
    if (!editLines_) return cooked_.readLine(typed, limit);
    RawMode raw;
    std::string line;
    for (;;) {
      const int byte = readByte();
      if (byte < 0 || (byte == 0x04 && line.empty())) {
        if (line.empty()) return std::nullopt;
        return InputLine{line};
      }
      if (byte == '\n' || byte == '\r') return InputLine{line};
      if (byte == 0x7F || byte == 0x08) {
        removeLastCharacter(line, encoding_);
      } else if (byte == 0x15) {
        line.clear();
      } else if (byte == 0x1B) {
        std::string ignored(1, '\x1b');
        readEscapeSequence(ignored);
        continue;
      } else if (byte < 0x20) {
        continue;
      } else {
        std::string character(1, static_cast<char>(byte));
        readCharacterRest(character, encoding_);
        // A line at its limit takes no more characters; it can still be edited.
        if (line.size() + character.size() > limit) continue;
        line += character;
      }
      typed(line);
    }
  }

  void onResume(const std::function<void()>& redraw) override { redrawAfterResume = redraw; }

  std::optional<std::string> readKey() override {
    RawMode raw;
    const int byte = readByte();
    if (byte < 0 || byte == 0x04) return std::nullopt;
    std::string key(1, static_cast<char>(byte));
    if (byte == 0x1B) {
      readEscapeSequence(key);
    } else if (byte >= 0x80) {
      readCharacterRest(key, encoding_);
    }
    return key;
  }

 private:
  ConsoleEncoding encoding_;
  bool editLines_;
  StreamInput cooked_;
};

// The renderer on standard output; it notes whether the scroll region is set,
// so that an exit or a signal that ends the run can let the whole terminal
// scroll again.
// After a stop and a continue the terminal shows whatever the shell wrote
// meanwhile: the next frame draws the whole screen again.
class SystemTerminalOutput : public TerminalRenderer {
 public:
  using TerminalRenderer::TerminalRenderer;
  void show(const Screen& screen) override {
    if (screenLost.exchange(false)) {
      TerminalRenderer::redraw(screen);
    } else {
      TerminalRenderer::show(screen);
    }
    terminalDrawn = true;
  }
  void flush(const Screen& screen) override {
    if (screenLost.exchange(false)) {
      TerminalRenderer::redraw(screen);
    } else {
      TerminalRenderer::flush(screen);
    }
    terminalDrawn = true;
  }
  void redraw(const Screen& screen) override {
    screenLost = false;
    TerminalRenderer::redraw(screen);
    terminalDrawn = true;
  }
  void handingOver(const Screen& screen) override {
    TerminalRenderer::handingOver(screen);
    terminalDrawn = false;
  }
  // A stop while the other program ran was that program's to show again.
  int handedBack() override {
    screenLost = false;
    resumedSinceLastCall();
    return TerminalRenderer::handedBack();
  }
  void finish(const Screen& screen) override {
    TerminalRenderer::finish(screen);
    terminalDrawn = false;
  }
};

void atExit() {
  restoreTerminalMode();
  if (terminalDrawn.exchange(false))
    writeConsoleBytes(STDOUT_FILENO,
                      "\x1b"
                      "7\x1b[r\x1b"
                      "8\r\n");
}

// The row of a cursor position report (ESC [ row ; column R) at the end of
// `bytes`, or 0; `start` is where the report begins.
int cursorReportRow(const std::string& bytes, std::size_t* start) {
  const std::size_t open = bytes.rfind("\x1b[");
  if (open == std::string::npos || bytes.back() != 'R') return 0;
  const std::string_view report = std::string_view(bytes).substr(open + 2);
  const std::size_t semicolon = report.find(';');
  if (semicolon == 0 || semicolon == std::string_view::npos || semicolon + 2 > report.size())
    return 0;
  for (std::size_t i = 0; i + 1 < report.size(); ++i) {
    if (i != semicolon && (report[i] < '0' || report[i] > '9')) return 0;
  }
  *start = open;
  return std::atoi(report.data());
}

// Asks the terminal where its cursor is. What the user typed before the
// answer (while another program ran) is kept for the next reads.
int queryCursorRow() {
  if (!isatty(STDIN_FILENO)) return 0;
  RawMode raw;
  writeConsoleBytes(STDOUT_FILENO, "\x1b[6n");
  std::string bytes;
  for (;;) {
    const int byte = readInputByte(300);
    if (byte < 0) break;
    bytes += static_cast<char>(byte);
    std::size_t start = 0;
    if (const int row = cursorReportRow(bytes, &start)) {
      typedAhead.insert(typedAhead.end(), bytes.begin(),
                        bytes.begin() + static_cast<std::ptrdiff_t>(start));
      return row;
    }
  }
  typedAhead.insert(typedAhead.end(), bytes.begin(), bytes.end());
  return 0;
}

bool containsBig5(const char* text) {
  if (text == nullptr) return false;
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("big5") != std::string::npos;
}

}  // namespace

void restoreTerminalMode() {
  if (rawActive.exchange(false)) tcsetattr(STDIN_FILENO, TCSADRAIN, &savedMode);
}

void writeConsoleBytes(int fd, std::string_view bytes) {
  std::lock_guard<std::mutex> lock(writeMutex);
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a closed pipe (EPIPE) or a full disk: the run goes on
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

ConsoleEncoding systemConsoleEncoding() {
  std::string codeset;
  if (locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
    if (const char* name = nl_langinfo_l(CODESET, locale)) codeset = name;
    freelocale(locale);
  } else {
    // The locale named is not installed: its name still tells the character set.
    const char* names[] = {std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")};
    for (const char* name : names) {
      if (name != nullptr && *name != '\0') {
        if (containsBig5(name)) codeset = "BIG5";
        break;
      }
    }
  }
  std::string warning;
  const ConsoleEncoding encoding =
      chooseConsoleEncoding(std::getenv("ZELVANT_CONSOLE_ENCODING"), codeset.c_str(), &warning);
  if (!warning.empty()) writeConsoleBytes(STDERR_FILENO, warning + "\n");
  return encoding;
}

std::unique_ptr<Console> makeSystemConsole(ConsoleEncoding encoding) {
  signal(SIGPIPE, SIG_IGN);  // a closed pipe on the console never stops the run
  const auto out = [](std::string_view bytes) { writeConsoleBytes(STDOUT_FILENO, bytes); };
  const auto err = [](std::string_view bytes) { writeConsoleBytes(STDERR_FILENO, bytes); };
  // A dumb terminal gets the transcript: it cannot place the cursor.
  const bool terminalOut = isatty(STDOUT_FILENO) == 1 && takesEscapeSequences(std::getenv("TERM"));
  std::unique_ptr<ConsoleOutput> output;
  if (terminalOut) {
    installSignalHandlers();
    static const bool exitHook = std::atexit(atExit) == 0;
    static_cast<void>(exitHook);
    output = std::make_unique<SystemTerminalOutput>(
        out, encoding, queryCursorRow,
        TerminalRenderer::Frames{TerminalRenderer::kFrameInterval, {}});
  } else {
    // On a dumb terminal the terminal echoes the replies typed on it.
    const bool echoed = isatty(STDOUT_FILENO) == 1 && isatty(STDIN_FILENO) == 1;
    output = std::make_unique<TranscriptOutput>(out, err, echoed);
  }
  std::unique_ptr<ConsoleInput> input;
  if (isatty(STDIN_FILENO) == 1) {
    installSignalHandlers();
    if (resumePipe[0] < 0 && pipe2(resumePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
      resumePipe[0] = resumePipe[1] = -1;  // no redraw after a stop; the rest works
    }
    input = std::make_unique<TerminalInput>(encoding, terminalOut);
  } else {
    input = std::make_unique<StreamInput>([] { return readByte(); }, encoding);
  }
  return std::make_unique<Console>(encoding, std::move(output), std::move(input));
}

}  // namespace zelvant
