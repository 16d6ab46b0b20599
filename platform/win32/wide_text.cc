/*
 * Converts text both ways between an encoding's bytes and UTF-16. Each direction calls the Windows
 * conversion twice, first to measure the result and then to fill a string of that size. The strict
 * and the lenient widening share one helper and differ in its flags alone.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <atomic>
#include <climits>

namespace zelvant {
namespace {

std::atomic<ConsoleEncoding> currentNameEncoding{ConsoleEncoding::utf8};

constexpr UINT kBig5CodePage = 950;

UINT codePageOf(ConsoleEncoding encoding) {
  return encoding == ConsoleEncoding::big5 ? kBig5CodePage : CP_UTF8;
}

std::optional<std::wstring> converted(std::string_view text, ConsoleEncoding encoding,
                                      DWORD flags) {
  // MultiByteToWideChar fails on a length of 0, so without this line an empty text would come back
  // as nullopt, as if it were invalid.
  if (text.empty()) return std::wstring();
  if (text.size() > INT_MAX) return std::nullopt;
  const int length = static_cast<int>(text.size());
  const UINT codePage = codePageOf(encoding);
  const int wideLength = MultiByteToWideChar(codePage, flags, text.data(), length, nullptr, 0);
  if (wideLength <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  MultiByteToWideChar(codePage, flags, text.data(), length, wide.data(), wideLength);
  return wide;
}

}  // namespace

void setNameEncoding(ConsoleEncoding encoding) { currentNameEncoding = encoding; }

ConsoleEncoding nameEncoding() { return currentNameEncoding.load(); }

std::optional<std::wstring> toWide(std::string_view text, ConsoleEncoding encoding) {
  return converted(text, encoding, MB_ERR_INVALID_CHARS);
}

std::wstring toWideShown(std::string_view text, ConsoleEncoding encoding) {
  // Flags of 0 let the conversion replace bad bytes; if it fails even so, the result is an empty
  // text.
  return converted(text, encoding, 0).value_or(std::wstring());
}

std::string fromWide(std::wstring_view text, ConsoleEncoding encoding) {
  // The API counts in int. A UTF-16 unit takes at most three bytes in UTF-8 and two in Big5, so
  // the narrow length of a text within this limit still fits.
  if (text.empty() || text.size() > INT_MAX / 4) return {};
  const int length = static_cast<int>(text.size());
  const UINT codePage = codePageOf(encoding);
  // UTF-8 takes no default character; it encodes every valid UTF-16 text.
  const char* fallback = codePage == CP_UTF8 ? nullptr : "?";
  // No "best fit": a near character could be a quote or a backslash.
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int narrowLength =
      WideCharToMultiByte(codePage, flags, text.data(), length, nullptr, 0, fallback, nullptr);
  if (narrowLength <= 0) return {};
  std::string narrow(static_cast<std::size_t>(narrowLength), '\0');
  WideCharToMultiByte(codePage, flags, text.data(), length, narrow.data(), narrowLength, fallback,
                      nullptr);
  return narrow;
}

}  // namespace zelvant
