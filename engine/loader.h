// The data file loader: checks the first line, counts the lines, creates the
// study table and reads every record into it, echoing the values on the screen.
//
// Line ends are CR LF, a lone CR or a lone LF; a Ctrl-Z byte ends the data.
// Items are separated by a comma, by blanks (a tab counts as a blank) or by a
// line end; blanks around a comma belong to it; an empty item reads as 0.
// The values are read as one stream of items over the whole file, and then
// every line must have held exactly one record.
#ifndef ZELVANT_ENGINE_LOADER_H_
#define ZELVANT_ENGINE_LOADER_H_

#include <memory>
#include <string>
#include <string_view>

#include "engine/analysis.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/speaker.h"

namespace zelvant {

// The loader reads at most this many bytes: a full table of ordinary records is
// a small fraction of it, and a device or an endless file must not hang the run.
inline constexpr long long kMaxDataFileBytes = 16ll << 20;

// Loads the data file `fileName` of `files` (opened by that name, never
// changed) in the record layout of `config`. On a rejected file it writes the
// message and throws ProgramEnd{1}; a run-time fault (file not found, no more
// data, subscript out of range, overflow) throws RunTimeFault.
std::unique_ptr<Analysis> loadStudyTable(const ProgramConfig& config, FileSystem& files,
                                         const std::string& fileName, Console& console,
                                         Speaker& speaker);

// The same on data already in memory (the file's bytes).
std::unique_ptr<Analysis> loadStudyTableFromBytes(const ProgramConfig& config,
                                                  std::string_view bytes, Console& console,
                                                  Speaker& speaker);

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_LOADER_H_
