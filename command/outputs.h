// The outputs of a subcommand, in one place for all: where each data file's
// output goes (the rule of -o: a directory, a file, "-" or a device, or the
// subcommand's default), the refusals that keep every file as it was, and the
// life of each output file, which replaces an old one only once it holds the
// complete result of its own data files.
#ifndef ZELVANT_COMMAND_OUTPUTS_H_
#define ZELVANT_COMMAND_OUTPUTS_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "command/subcommand.h"
#include "engine/driver.h"
#include "platform/file_system.h"

namespace zelvant {

// The words of the outputs' messages. The classic subcommands' own, in
// Traditional Chinese, by default; zelvant analyze gives its run's language.
struct OutputWords {
  std::string_view writeFailed = "路徑或檔案存取錯誤";
  std::string_view standardOutput = "標準輸出";
  std::string_view replacesDataFile = "輸出檔與資料檔相同,資料檔不會被覆蓋,請更改輸出檔名";
  std::string_view notAPlace = " 不是一般檔案或目錄,請改用 > 轉向標準輸出";  // after "-o PATH"
  std::string_view outOfMemory = kOutOfMemoryMessage;
  std::string_view outOfResources = kOutOfResourcesMessage;
};

// The same in English.
inline constexpr OutputWords kEnglishOutputWords{
    "cannot be written (a path or file access error)",
    "standard output",
    "the output would replace this data file; it is kept, name another output",
    " is neither a regular file nor a directory; use > to redirect standard output",
    "out of memory",
    "out of system resources"};

// How a subcommand names and gathers its outputs.
struct OutputRule {
  // Without -o: each output beside its data file, or all on standard output.
  bool besideDataByDefault = false;
  // The usage problem of several data files into one file named by -o, and
  // into standard output or a device; empty where their outputs may follow
  // one another.
  std::string severalIntoOneFile;
  std::string severalIntoStream;
  // The file name of a data file's output in a directory, from the data
  // file's own name (without its directory).
  std::function<std::string(const std::string& fileName)> fileName;
  OutputWords words;
};

// One output and the data files whose results it holds, in order.
struct PlannedOutput {
  enum class To { standardOutput, device, file };
  To to = To::standardOutput;
  std::string path;  // the device or the file, as messages name it
  std::vector<std::string> inputs;
};

// The outputs of `dataFiles` under `rule` and -o (`option`: empty when not
// given, "-", a directory, a file, a device). Empty, with the usage problem
// in *problem, when -o cannot hold them.
std::vector<PlannedOutput> planOutputs(const OutputRule& rule,
                                       const std::vector<std::string>& dataFiles,
                                       const std::string& option, std::string* problem);

// The path of `dataFile`'s output in `directory`, or beside the data file
// when `directory` is empty.
std::string outputPath(const OutputRule& rule, const std::string& dataFile,
                       const std::string& directory);

// Writes a usage problem found after the parse, with the subcommand's hint;
// the exit status of a usage error (2).
int usageError(CommandSession& session, std::string_view subcommand, std::string_view problem);

// One output being written. Its file is begun (a temporary file beside its
// name, or the device opened) only when a data file has been loaded for it,
// and put in place only by the run, once every data file of it is done.
class Output {
 public:
  Output(CommandSession& session, const PlannedOutput& plan, const OutputWords& words = {});
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Begins the output unless it is begun. False when it cannot be (its
  // message is written) or a write into it failed.
  bool begin();
  // Appends to the begun output; false once a write has failed.
  bool append(std::string_view bytes);
  // An output file that writes into this output, for a writer that takes one
  // (the report): its commit only tells whether every write went (the run
  // commits), its abandon abandons this output.
  std::unique_ptr<OutputFile> view();
  // Whether a write failed: the run then names the output, not the data.
  bool writeFailed() const { return writeFailed_; }
  bool begun() const { return file_ != nullptr; }
  // Whether it could not be begun or a write failed: nothing more goes in.
  bool lost() const { return failed_; }
  const PlannedOutput& plan() const { return plan_; }

  // Puts the output in place when it was begun. False, with the message that
  // names the output, when a write or the commit failed.
  bool commit();

 private:
  class View;
  CommandSession& session_;
  const PlannedOutput& plan_;
  OutputWords words_;
  std::unique_ptr<OutputFile> file_;
  bool failed_ = false;  // it could not be begun, or a write failed
  bool writeFailed_ = false;
};

// What a subcommand writes into one output: the result of each of its data
// files in turn.
class OutputWriter {
 public:
  virtual ~OutputWriter() = default;
  // Loads `dataFile` and writes its result into `output` (begun once the data
  // file is loaded). False when the data file was rejected, its run ended
  // with a fault or the output failed (the messages are written).
  virtual bool add(const std::string& dataFile, Output& output) = 0;
  // After the last data file, when the output was begun: its end.
  virtual void finish(Output& output) { static_cast<void>(output); }
};

// Writes `outputs`. First the refusals that keep every file as it is: two
// outputs of one name (nothing is written), an output that would replace a
// data file (that output is not written); then each output from its data
// files in order, each with a writer of its own, put in place when complete.
// A lack of memory ends the run with a message. The exit status: 0 when
// every data file gave a complete output, else 1.
int writeOutputs(CommandSession& session, const std::vector<PlannedOutput>& outputs,
                 const std::function<std::unique_ptr<OutputWriter>()>& newWriter,
                 const OutputWords& words = {});

}  // namespace zelvant

#endif  // ZELVANT_COMMAND_OUTPUTS_H_
