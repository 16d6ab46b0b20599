// The console's output on a terminal: draws the screen model with escape
// sequences, only the rows that changed, in frames at most every few
// milliseconds, so that a burst of writes costs one drawing.
#ifndef ZELVANT_PLATFORM_TERMINAL_RENDERER_H_
#define ZELVANT_PLATFORM_TERMINAL_RENDERER_H_

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console_encoding.h"
#include "platform/console_output.h"

namespace zelvant {

// How often a terminal renderer draws a frame at most, and the clock that
// tells (the steady clock when empty). A zero interval draws after every
// console operation.
struct RendererFrames {
  std::chrono::microseconds interval{0};
  std::function<std::chrono::steady_clock::time_point()> now;
};

// The output stays in the top 25 rows (a scroll region), scrolling as the
// model scrolls; finish() leaves the cursor below what was drawn so that the
// shell's prompt follows the output. The terminal is never behind the model
// when the console waits for input, before long work (flush), when another
// program takes the terminal, and at the end.
class TerminalRenderer : public ConsoleOutput {
 public:
  using Clock = std::chrono::steady_clock;
  using Frames = RendererFrames;
  static constexpr std::chrono::microseconds kFrameInterval{4000};

  // `cursorRow` asks the terminal for the row of its cursor (0: unknown).
  TerminalRenderer(ByteSink out, ConsoleEncoding encoding, std::function<int()> cursorRow = {},
                   Frames frames = {});
  bool isTerminal() const override { return true; }
  void cleared() override { clearPending_ = true; }
  // Draws a frame unless the last one was drawn less than an interval ago.
  void show(const Screen& screen) override;
  void flush(const Screen& screen) override { draw(screen); }
  void redraw(const Screen& screen) override;
  void handingOver(const Screen& screen) override;
  int handedBack() override;
  void finish(const Screen& screen) override;

 private:
  static constexpr std::uint64_t kUnknownVersion = ~std::uint64_t{0};

  void draw(const Screen& screen);
  // Draws `text` as the row; what the terminal shows already (`shown`) is kept
  // when the row only grew at its end.
  void drawRow(std::string& out, int row, std::string_view text, std::string_view shown) const;
  void forgetShown(const char* text);

  ByteSink out_;
  ConsoleEncoding encoding_;
  std::function<int()> cursorRow_;
  Frames frames_;
  Clock::time_point lastFrame_{};
  bool started_ = false;
  bool clearPending_ = false;
  int cursorRowShown_ = 0;
  int cursorColumnShown_ = 0;
  long scrolls_ = 0;
  // What the terminal shows, row by row (trimmed), and the model's version of
  // the row it shows.
  std::array<std::string, Screen::kRows> shown_;
  std::array<std::uint64_t, Screen::kRows> shownVersion_;
  std::string frame_;  // the bytes of the frame being drawn, kept for the next
};

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_TERMINAL_RENDERER_H_
