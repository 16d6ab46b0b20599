/*
 * Decides where output goes, without opening or creating a file. planOutputs settles once for the
 * run whether there is one stream, one file or a separate name for each data file. In the last
 * case outputName builds each name from the data file's path and the chosen directory. The caller
 * must look at *problem before it uses the plan.
 */
#include "command/outputs.h"

#include "engine/report_name.h"
#include "platform/command_environment.h"
#include "platform/command_line.h"

namespace zelvant {

// *problem is written only on an error, so the caller has to pass it in empty. The empty -o is
// handled before the test that calls o.back(), which is undefined on an empty string.
OutputPlan planOutputs(const CommandOptions& options, std::string* problem) {
  OutputPlan plan;
  const std::string& o = options.output;
  if (o == "-") {
    if (options.subcommand == Subcommand::page && options.dataFiles.size() > 1) {
      *problem = "多個資料檔的頁面須以 -o 指定目錄";
    }
    plan.standardOutput = true;
  } else if (o.empty()) {
    if (options.subcommand == Subcommand::report || options.subcommand == Subcommand::page) {
      plan.besideData = true;
    } else {
      plan.standardOutput = true;
    }
  } else if (isSpecialFile(o)) {
    // An output replaces its file when complete, which a device or a pipe
    // must never be; standard output reaches them by redirection.
    *problem = "-o " + o + " 不是一般檔案或目錄,請改用 > 轉向標準輸出";
  } else if (isDirectory(o) || o.back() == '/') {
    // A trailing "/" marks a directory even where isDirectory does not find one.
    plan.directory = o;
  } else if (options.subcommand == Subcommand::report && options.dataFiles.size() > 1) {
    *problem = "多個資料檔的報表須以 -o 指定目錄或 -";
  } else if (options.subcommand == Subcommand::page && options.dataFiles.size() > 1) {
    *problem = "多個資料檔的頁面須以 -o 指定目錄";
  } else {
    // Reached by report and page with a single data file, but by text and export with any number,
    // whose outputs then share the file.
    plan.oneFile = true;
    plan.file = o;
  }
  return plan;
}

std::string outputName(const CommandOptions& options, const std::string& dataFile,
                       const std::string& directory) {
  const std::size_t slash = dataFile.rfind('/');
  const std::string name = slash == std::string::npos ? dataFile : dataFile.substr(slash + 1);
  std::string prefix = directory;
  if (directory.empty()) {
    // The slash is kept, so "data/study1.txt" gives the prefix "data/" and a bare name gives an
    // empty one.
    prefix = slash == std::string::npos ? "" : dataFile.substr(0, slash + 1);
  } else if (prefix.back() != '/') {
    prefix += '/';
  }
  if (options.subcommand == Subcommand::report) {
    // The legacy rule on the file name alone, in the chosen directory.
    const CommandLineArgument argument{name, upperCased(name, ConsoleEncoding::utf8)};
    return prefix + reportFileName(argument);
  }
  const std::size_t dot = name.rfind('.');
  // Only the last extension goes: "a.b.txt" becomes "a.b". A leading dot is part of the name, so
  // ".study" stays whole.
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const char* extension = options.subcommand == Subcommand::page   ? ".html"
                          : options.subcommand == Subcommand::text ? ".report.txt"
                          : options.format == ExportFormat::json   ? ".json"
                                                                   : ".csv";
  return prefix + stem + extension;
}

}  // namespace zelvant
