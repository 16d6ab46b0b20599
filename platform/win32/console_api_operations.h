// The console operations of the VT reader carried out with the console API,
// for a console that takes no VT sequences: rows and columns count in the
// console's window, the scroll region scrolls with ScrollConsoleScreenBufferW,
// and text goes out as UTF-16.
#ifndef ZELVANT_PLATFORM_WIN32_CONSOLE_API_OPERATIONS_H_
#define ZELVANT_PLATFORM_WIN32_CONSOLE_API_OPERATIONS_H_

#include <windows.h>

#include <string_view>

#include "platform/console_encoding.h"
#include "platform/vt_reader.h"

namespace zelvant {

// Writes all of `text` to the console `output` (errors ignored).
void writeConsoleWide(HANDLE output, std::wstring_view text);

class ConsoleApiOperations : public ConsoleOperations {
 public:
  ConsoleApiOperations(HANDLE output, ConsoleEncoding encoding)
      : output_(output), encoding_(encoding) {}
  void text(std::string_view bytes) override;
  void lineFeed() override;
  void carriageReturn() override;
  void bell() override;
  void cursorTo(int row, int column) override;
  void cursorColumn(int column) override;
  void eraseToLineEnd() override;
  void eraseToScreenEnd() override;
  void scrollRegion(int top, int bottom) override;
  void saveCursor() override;
  void restoreCursor() override;

 private:
  bool window(CONSOLE_SCREEN_BUFFER_INFO& info) const;
  void erase(const CONSOLE_SCREEN_BUFFER_INFO& info, DWORD cells) const;

  HANDLE output_;
  ConsoleEncoding encoding_;
  int top_ = 0;  // the scroll region's rows in the window; 0: the whole window
  int bottom_ = 0;
  COORD saved_{0, 0};  // relative to the window
};

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_WIN32_CONSOLE_API_OPERATIONS_H_
