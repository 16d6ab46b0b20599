// What the zelvant command needs from the file system and the standard
// streams beyond the legacy report: output files that replace an old one only
// when complete, the kind of a path, and whether standard error is a terminal.
#ifndef ZELVANT_PLATFORM_OUTPUT_FILE_H_
#define ZELVANT_PLATFORM_OUTPUT_FILE_H_

#include <string>
#include <string_view>

namespace zelvant {

// Writes `bytes` to a temporary file beside `path` and renames it to `path`,
// replacing an old file. False (and nothing left behind) when that fails.
bool replaceFileWith(const std::string& path, std::string_view bytes);

// Whether `path` names an existing directory.
bool isDirectory(const std::string& path);

// Whether the two names are one existing file.
bool isSameFile(const std::string& first, const std::string& second);

// Writes all of `bytes` to standard output; false when that fails (a closed pipe).
bool writeStandardOutput(std::string_view bytes);

// Writes `bytes` to standard error (errors ignored).
void writeStandardError(std::string_view bytes);

bool standardErrorIsTerminal();

// Seconds on a monotonic clock.
double monotonicSeconds();

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_OUTPUT_FILE_H_
