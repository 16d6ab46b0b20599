#pragma once

#include <string>
#include <string_view>

#include "sheet/table.h"

namespace sheet {

// Comma, tab or semicolon separated text (the delimiter found on the header
// line unless the options name one): RFC 4180 quoting, UTF-8 with or without
// a byte order mark, CR LF, LF or CR line ends; blank lines and rows of empty
// cells are skipped, blanks around a cell ignored.
ReadResult readDelimited(std::string_view bytes, const ReadOptions& options);
// The same, keeping the bytes as the table's buffer instead of a copy of them
// (a caller that has read a file into a string hands it over).
ReadResult readDelimitedInPlace(std::string bytes, const ReadOptions& options);

// The delimiter the header line suggests: the most frequent of tab,
// semicolon and comma outside quotes (tab, then semicolon on a tie); comma
// when the line holds none.
char detectDelimiter(std::string_view headerLine);

// The offset of the first byte that does not belong to a well-formed UTF-8
// sequence (no overlong forms, surrogates or code points above U+10FFFF), or
// npos when there is none.
std::size_t firstInvalidUtf8(std::string_view bytes);

// The line (from 1) an offset falls on, CR LF, LF and CR each ending a line.
std::size_t lineOfOffset(std::string_view bytes, std::size_t offset);

}  // namespace sheet
