// The few VT sequences the terminal renderer writes, read back as console
// operations: for a console that shows text but takes no VT sequences (the
// console API of older Windows), the renderer's bytes are replayed through
// these operations. Cursor moves, line and screen erasing, the scroll region,
// saving the cursor, line feed, carriage return and bell; any other sequence
// is dropped.
#ifndef ZELVANT_PLATFORM_VT_READER_H_
#define ZELVANT_PLATFORM_VT_READER_H_

#include <string>
#include <string_view>

namespace zelvant {

// Rows and columns count from 1, as in the sequences.
class ConsoleOperations {
 public:
  virtual ~ConsoleOperations() = default;
  // Printable text (and bytes of characters) at the cursor.
  virtual void text(std::string_view bytes) = 0;
  virtual void lineFeed() = 0;  // down one row, scrolling the region at its bottom
  virtual void carriageReturn() = 0;
  virtual void bell() = 0;
  virtual void cursorTo(int row, int column) = 0;
  virtual void cursorColumn(int column) = 0;
  virtual void eraseToLineEnd() = 0;
  virtual void eraseToScreenEnd() = 0;
  // The rows that scroll; top = bottom = 0: the whole screen.
  virtual void scrollRegion(int top, int bottom) = 0;
  virtual void saveCursor() = 0;
  virtual void restoreCursor() = 0;
};

// Reads bytes as they come; a sequence split between two calls is completed
// by the second.
class VtReader {
 public:
  explicit VtReader(ConsoleOperations& operations) : operations_(operations) {}
  void feed(std::string_view bytes);

 private:
  void flushText();
  void sequence(char final, std::string_view parameters);

  ConsoleOperations& operations_;
  std::string pending_;  // an escape sequence not yet complete
  std::string text_;     // printable text not yet handed on
};

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_VT_READER_H_
