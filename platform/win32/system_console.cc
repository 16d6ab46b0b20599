// The console of a Windows run. On a console that takes VT sequences the
// screen is drawn as on a POSIX terminal; on an older console the same
// drawing is carried out with the console API; when standard output is a
// file or a pipe, the run writes a transcript. Text goes
// to a console as UTF-16 (WriteConsoleW), so what it shows does not hang on
// its code page; files and pipes get the bytes of the console's encoding.
// Keys are read as key events: nothing is echoed but what the screen shows.
#include "platform/system_console.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/ending_signals.h"
#include "platform/stream_input.h"
#include "platform/terminal_renderer.h"
#include "platform/transcript.h"
#include "platform/vt_reader.h"
#include "platform/win32/console_api_operations.h"
#include "platform/win32/wide_text.h"

namespace zelvant {
namespace {

constexpr UINT kBig5CodePage = 950;
constexpr DWORD kNoMode = 0xFFFFFFFF;

// The output mode the console had before VT processing was switched on; the
// control handler reads it, so it lives outside any object.
std::atomic<DWORD> savedOutputMode{kNoMode};
// The scroll region is set: the run's output is being drawn.
std::atomic<bool> terminalDrawn{false};

constexpr char kWholeTerminalScrolls[] =
    "\x1b"
    "7\x1b[r\x1b"
    "8\r\n";

HANDLE streamHandle(int fd) {
  return GetStdHandle(fd == 2 ? STD_ERROR_HANDLE : fd == 0 ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
}

bool isConsoleHandle(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// The reader of the renderer's VT sequences on a console that takes none;
// null on one that does, and when standard output is no console.
std::atomic<VtReader*> consoleApiReader{nullptr};

void writeUnlocked(int fd, std::string_view bytes) {
  const HANDLE handle = streamHandle(fd);
  if (VtReader* reader = consoleApiReader.load(); reader != nullptr && fd == 1) {
    reader->feed(bytes);
    return;
  }
  if (isConsoleHandle(handle)) {
    writeConsoleWide(handle, toWideShown(bytes, nameEncoding()));
    return;
  }
  while (!bytes.empty()) {
    DWORD written = 0;
    if (WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) == 0 ||
        written == 0)
      return;  // a closed pipe or a full disk: the run goes on
    bytes.remove_prefix(written);
  }
}

void restoreOutput() {
  if (terminalDrawn.exchange(false)) writeUnlocked(1, kWholeTerminalScrolls);
  const DWORD mode = savedOutputMode.exchange(kNoMode);
  if (mode != kNoMode) SetConsoleMode(streamHandle(1), mode);
}

// Run by the owner of the ending console events (platform/ending_signals.h)
// when Ctrl-C, Ctrl-Break or closing the console window ends the run.
void restoreOutputOnEvent() { restoreOutput(); }

void atExit() { restoreOutput(); }

// A console without VT sequences: the renderer's sequences are carried out
// with the console API, and the console does not wrap at the last column (a
// full row on the window's last row would scroll it).
bool useConsoleApi(HANDLE output, ConsoleEncoding encoding) {
  DWORD mode = 0;
  if (GetConsoleMode(output, &mode) == 0) return false;
  SetConsoleMode(output, (mode | ENABLE_PROCESSED_OUTPUT) & ~DWORD{ENABLE_WRAP_AT_EOL_OUTPUT});
  savedOutputMode = mode;
  static ConsoleApiOperations operations(output, encoding);
  static VtReader reader(operations);
  consoleApiReader = &reader;
  return true;
}

// Switches VT processing on; false when the console does not take it.
bool enableVirtualTerminal(HANDLE output) {
  DWORD mode = 0;
  if (GetConsoleMode(output, &mode) == 0) return false;
  if (SetConsoleMode(output, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) ==
      0)
    return false;
  savedOutputMode = mode;
  return true;
}

// The row of the cursor in the console's window (1 = top), 0 if unknown.
int consoleCursorRow() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(streamHandle(1), &info) == 0) return 0;
  return info.dwCursorPosition.Y - info.srWindow.Top + 1;
}

// The renderer on the console; it notes whether the scroll region is set, so
// that an exit or a console event can let the whole console scroll again.
class SystemTerminalOutput : public TerminalRenderer {
 public:
  using TerminalRenderer::TerminalRenderer;
  void show(const Screen& screen) override {
    TerminalRenderer::show(screen);
    terminalDrawn = true;
  }
  void flush(const Screen& screen) override {
    TerminalRenderer::flush(screen);
    terminalDrawn = true;
  }
  void handingOver(const Screen& screen) override {
    TerminalRenderer::handingOver(screen);
    terminalDrawn = false;
  }
  void finish(const Screen& screen) override {
    TerminalRenderer::finish(screen);
    terminalDrawn = false;
  }
};

// The next byte of a pipe or a file on standard input, -1 at its end. One
// byte a read: what the launcher does not read stays for the programs it starts.
int readStreamByte() {
  unsigned char byte = 0;
  DWORD got = 0;
  if (ReadFile(streamHandle(0), &byte, 1, &got, nullptr) == 0 || got != 1) return -1;
  return byte;
}

constexpr int kEndOfInput = -1;
constexpr int kCtrlD = 0x04;
constexpr int kCtrlZ = 0x1A;

// Key presses on the console as bytes of the encoding: a character key gives
// its character, Enter CR, Backspace BS; keys without a character give nothing.
class ConsoleKeys {
 public:
  explicit ConsoleKeys(ConsoleEncoding encoding) : encoding_(encoding) {}

  // The bytes of the next character key (empty at the end of input).
  std::string next() {
    const HANDLE input = streamHandle(0);
    for (;;) {
      INPUT_RECORD record{};
      DWORD got = 0;
      if (ReadConsoleInputW(input, &record, 1, &got) == 0 || got != 1) return {};
      if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
      const wchar_t c = record.Event.KeyEvent.uChar.UnicodeChar;
      if (c == 0) continue;
      if (c >= 0xD800 && c <= 0xDBFF) {  // the first half of a surrogate pair
        highSurrogate_ = c;
        continue;
      }
      std::wstring character;
      if (c >= 0xDC00 && c <= 0xDFFF && highSurrogate_ != 0) character.push_back(highSurrogate_);
      highSurrogate_ = 0;
      character.push_back(c);
      if (c < 0x80) return std::string(1, static_cast<char>(c));
      return fromWide(character, encoding_);
    }
  }

 private:
  ConsoleEncoding encoding_;
  wchar_t highSurrogate_ = 0;
};

// Replies and keys typed on the console. A line is edited here (Backspace,
// Ctrl-U) and shown through the console's screen model; Ctrl-Z or Ctrl-D on an
// empty line is the end of input.
class ConsoleKeyInput : public ConsoleInput {
 public:
  explicit ConsoleKeyInput(ConsoleEncoding encoding) : encoding_(encoding), keys_(encoding) {}

  std::optional<InputLine> readLine(const std::function<void(std::string_view)>& typed,
                                    std::size_t limit) override {
    std::string line;
    bool tooLong = false;
    for (;;) {
      const std::string key = keys_.next();
      const int byte = key.empty() ? kEndOfInput : static_cast<unsigned char>(key[0]);
      if (byte == kEndOfInput || ((byte == kCtrlD || byte == kCtrlZ) && line.empty())) {
        if (line.empty() && !tooLong) return std::nullopt;
        return tooLong ? InputLine{{}, true} : InputLine{line};
      }
      if (byte == '\r' || byte == '\n') return tooLong ? InputLine{{}, true} : InputLine{line};
      if (tooLong) continue;  // read on to the line end, keeping nothing
      if (byte == 0x08 || byte == 0x7F) {
        removeLastCharacter(line, encoding_);
      } else if (byte == 0x15) {
        line.clear();
      } else if (byte < 0x20) {
        continue;
      } else {
        if (line.size() + key.size() > limit) {
          tooLong = true;
          continue;
        }
        line += key;
      }
      typed(line);
    }
  }

  std::optional<std::string> readKey() override {
    const std::string key = keys_.next();
    if (key.empty() || key[0] == kCtrlD || key[0] == kCtrlZ) return std::nullopt;
    return key;
  }

 private:
  ConsoleEncoding encoding_;
  ConsoleKeys keys_;
};

}  // namespace

void restoreTerminalMode() {}

void writeConsoleBytes(int fd, std::string_view bytes) {
  static std::mutex writeMutex;  // the timer may ring the bell while the console draws
  std::lock_guard<std::mutex> lock(writeMutex);
  writeUnlocked(fd, bytes);
}

ConsoleEncoding systemConsoleEncoding() {
  // A console's output code page; without one the ANSI code page.
  const UINT codePage = isConsoleHandle(streamHandle(1)) ? GetConsoleOutputCP() : GetACP();
  std::string warning;
  const ConsoleEncoding encoding =
      chooseConsoleEncoding(std::getenv("ZELVANT_CONSOLE_ENCODING"),
                            codePage == kBig5CodePage ? "BIG5" : "UTF-8", &warning);
  setNameEncoding(encoding);
  if (!warning.empty()) writeConsoleBytes(2, warning + "\n");
  return encoding;
}

std::unique_ptr<Console> makeSystemConsole(ConsoleEncoding encoding) {
  setNameEncoding(encoding);
  const auto out = [](std::string_view bytes) { writeConsoleBytes(1, bytes); };
  const auto err = [](std::string_view bytes) { writeConsoleBytes(2, bytes); };
  std::unique_ptr<ConsoleOutput> output;
  if (enableVirtualTerminal(streamHandle(1)) || useConsoleApi(streamHandle(1), encoding)) {
    setTerminalRestore(restoreOutputOnEvent);
    static const bool exitHook = std::atexit(atExit) == 0;
    static_cast<void>(exitHook);
    output = std::make_unique<SystemTerminalOutput>(
        out, encoding, consoleCursorRow,
        TerminalRenderer::Frames{TerminalRenderer::kFrameInterval, {}});
  } else {
    output = std::make_unique<TranscriptOutput>(out, err);
  }
  std::unique_ptr<ConsoleInput> input;
  if (isConsoleHandle(streamHandle(0))) {
    input = std::make_unique<ConsoleKeyInput>(encoding);
  } else {
    input = std::make_unique<StreamInput>(readStreamByte, encoding);
  }
  return std::make_unique<Console>(encoding, std::move(output), std::move(input));
}

}  // namespace zelvant
