/*
 * Carries out console operations by reading the state of the screen buffer and calling the console
 * API. Callers count rows and columns from 1 in the visible window, the API from 0 in the whole
 * buffer, so positions are converted with the corner of srWindow. The state is read anew for each
 * operation that needs it, and when that fails the console is left as it is. The scroll region and
 * the saved cursor are kept between calls, relative to the window.
 */
#include "platform/win32/console_api_operations.h"

#include <algorithm>
#include <string>

#include "platform/win32/wide_text.h"

namespace zelvant {
namespace {

// Limits the value while it is still an int, so that the cast to SHORT cannot wrap it.
SHORT clamped(int value, int low, int high) {
  return static_cast<SHORT>(std::clamp(value, low, high));
}

}  // namespace

void writeConsoleWide(HANDLE output, std::wstring_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    // One call may take only part of the text; a call that writes nothing ends the loop, which
    // would otherwise never finish.
    if (WriteConsoleW(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ==
            0 ||
        written == 0)
      return;
    text.remove_prefix(written);
  }
}

bool ConsoleApiOperations::window(CONSOLE_SCREEN_BUFFER_INFO& info) const {
  return GetConsoleScreenBufferInfo(output_, &info) != 0;
}

// Fills from the cursor on, running over row ends into the rows below, without moving the cursor.
// The attributes are filled too, or old colours would stay behind the blanks.
void ConsoleApiOperations::erase(const CONSOLE_SCREEN_BUFFER_INFO& info, DWORD cells) const {
  DWORD done = 0;
  FillConsoleOutputCharacterW(output_, L' ', cells, info.dwCursorPosition, &done);
  FillConsoleOutputAttribute(output_, info.wAttributes, cells, info.dwCursorPosition, &done);
}

void ConsoleApiOperations::text(std::string_view bytes) {
  writeConsoleWide(output_, toWideShown(bytes, encoding_));
}

void ConsoleApiOperations::lineFeed() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!window(info)) return;
  const int row = info.dwCursorPosition.Y - info.srWindow.Top + 1;
  const int height = info.srWindow.Bottom - info.srWindow.Top + 1;
  if (bottom_ > 0 && row == bottom_) {
    // The region's rows move up by one; the last one is blank.
    SMALL_RECT region{info.srWindow.Left, static_cast<SHORT>(info.srWindow.Top + top_ - 1),
                      info.srWindow.Right, static_cast<SHORT>(info.srWindow.Top + bottom_ - 1)};
    const COORD destination{info.srWindow.Left, static_cast<SHORT>(region.Top - 1)};
    CHAR_INFO blank{};
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = info.wAttributes;
    // The region is also the clipping rectangle, so the row above it is not overwritten. With the
    // window's top at 10, top_ 2 and bottom_ 5, rows 11 to 14 move up by one: the old row 11 is
    // lost and row 14 is filled with blanks.
    ScrollConsoleScreenBufferW(output_, &region, &region, destination, &blank);
    SetConsoleCursorPosition(output_, COORD{info.srWindow.Left, info.dwCursorPosition.Y});
  } else if (row < height) {
    SetConsoleCursorPosition(
        output_, COORD{info.srWindow.Left, static_cast<SHORT>(info.dwCursorPosition.Y + 1)});
  } else {
    writeConsoleWide(output_, L"\n");  // the bottom of the window: the console scrolls
  }
}

void ConsoleApiOperations::carriageReturn() { cursorColumn(1); }

void ConsoleApiOperations::bell() { writeConsoleWide(output_, L"\a"); }

void ConsoleApiOperations::cursorTo(int row, int column) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!window(info)) return;
  const COORD position{clamped(info.srWindow.Left + column - 1, 0, info.dwSize.X - 1),
                       clamped(info.srWindow.Top + row - 1, 0, info.dwSize.Y - 1)};
  SetConsoleCursorPosition(output_, position);
}

void ConsoleApiOperations::cursorColumn(int column) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!window(info)) return;
  SetConsoleCursorPosition(output_,
                           COORD{clamped(info.srWindow.Left + column - 1, 0, info.dwSize.X - 1),
                                 info.dwCursorPosition.Y});
}

void ConsoleApiOperations::eraseToLineEnd() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!window(info)) return;
  erase(info, static_cast<DWORD>(info.dwSize.X - info.dwCursorPosition.X));
}

void ConsoleApiOperations::eraseToScreenEnd() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!window(info)) return;
  const int rowsBelow = info.srWindow.Bottom - info.dwCursorPosition.Y;
  // The rest of the cursor's row plus the full rows down to the window's bottom: 80 columns,
  // cursor at X 10 and two rows below give 70 + 160 = 230 cells. A cursor below the window adds no
  // rows.
  erase(info, static_cast<DWORD>(info.dwSize.X - info.dwCursorPosition.X +
                                 std::max(0, rowsBelow) * info.dwSize.X));
}

void ConsoleApiOperations::scrollRegion(int top, int bottom) {
  top_ = top;
  bottom_ = bottom;
  // Setting the region also sends the cursor home, as the VT sequence does.
  cursorTo(1, 1);
}

void ConsoleApiOperations::saveCursor() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!window(info)) return;
  // Stored in the form cursorTo() takes, so after the window has scrolled the cursor returns to
  // the same place in the window, not in the buffer.
  saved_ = COORD{static_cast<SHORT>(info.dwCursorPosition.X - info.srWindow.Left + 1),
                 static_cast<SHORT>(info.dwCursorPosition.Y - info.srWindow.Top + 1)};
}

void ConsoleApiOperations::restoreCursor() { cursorTo(saved_.Y, saved_.X); }

}  // namespace zelvant
