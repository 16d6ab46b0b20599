#include "command/outputs.h"

#include <map>
#include <new>
#include <set>
#include <system_error>

#include "command/command_line.h"
#include "engine/driver.h"
#include "platform/command_environment.h"

namespace zelvant {
namespace {

// The name an output goes by in messages.
std::string_view shownName(const PlannedOutput& plan, const OutputWords& words) {
  return plan.to == PlannedOutput::To::standardOutput ? words.standardOutput
                                                      : std::string_view(plan.path);
}

}  // namespace

std::vector<PlannedOutput> planOutputs(const OutputRule& rule,
                                       const std::vector<std::string>& dataFiles,
                                       const std::string& option, std::string* problem) {
  const bool several = dataFiles.size() > 1;
  // Every data file into one stream or one file.
  const auto intoOne = [&](PlannedOutput::To to, const std::string& path,
                           const std::string& severalProblem) {
    if (several && !severalProblem.empty()) {
      *problem = severalProblem;
      return std::vector<PlannedOutput>{};
    }
    return std::vector<PlannedOutput>{PlannedOutput{to, path, dataFiles}};
  };
  // Each data file into a file of its own.
  const auto eachInto = [&](const std::string& directory) {
    std::vector<PlannedOutput> outputs;
    outputs.reserve(dataFiles.size());
    for (const std::string& dataFile : dataFiles) {
      outputs.push_back(PlannedOutput{
          PlannedOutput::To::file, outputPath(rule, dataFile, directory), {dataFile}});
    }
    return outputs;
  };
  if (option == "-") return intoOne(PlannedOutput::To::standardOutput, "", rule.severalIntoStream);
  if (option.empty()) {
    return rule.besideDataByDefault
               ? eachInto("")
               : intoOne(PlannedOutput::To::standardOutput, "", rule.severalIntoStream);
  }
  // A device or a pipe is written as it is, like standard output.
  if (isStreamDevice(option)) {
    return intoOne(PlannedOutput::To::device, option, rule.severalIntoStream);
  }
  if (isSpecialFile(option)) {
    // A block device or a socket is no place for an output.
    *problem = "-o " + option + std::string(rule.words.notAPlace);
    return {};
  }
  if (isDirectory(option) || fileNameStart(option) == option.size()) return eachInto(option);
  return intoOne(PlannedOutput::To::file, option, rule.severalIntoOneFile);
}

std::string outputPath(const OutputRule& rule, const std::string& dataFile,
                       const std::string& directory) {
  const std::size_t start = fileNameStart(dataFile);
  const std::string name = dataFile.substr(start);
  std::string prefix = directory;
  if (directory.empty()) {
    prefix = dataFile.substr(0, start);
  } else if (fileNameStart(prefix) != prefix.size()) {
    prefix += '/';
  }
  return prefix + rule.fileName(name);
}

int usageError(CommandSession& session, std::string_view subcommand, std::string_view problem) {
  session.messages().line(std::string(problem) + usageHint(subcommand));
  return 2;
}

// What the report's writer sees of the output: writes go into it; the run
// alone commits.
class Output::View final : public OutputFile {
 public:
  explicit View(Output& output) : output_(output) {}
  bool append(std::string_view bytes) override { return output_.append(bytes); }
  bool commit() override { return !output_.failed_; }
  void abandon() override {
    if (output_.file_) output_.file_->abandon();
    output_.failed_ = output_.writeFailed_ = true;
  }

 private:
  Output& output_;
};

Output::Output(CommandSession& session, const PlannedOutput& plan, const OutputWords& words)
    : session_(session), plan_(plan), words_(words) {}

Output::~Output() {
  if (file_) file_->abandon();
}

bool Output::begin() {
  if (failed_) return false;
  if (file_) return true;
  FileSystem& files = session_.files();
  switch (plan_.to) {
    case PlannedOutput::To::standardOutput:
      file_ = files.standardOutput();
      break;
    case PlannedOutput::To::device:
      file_ = files.openDevice(plan_.path);
      break;
    case PlannedOutput::To::file:
      file_ = files.createReplacing(plan_.path);
      break;
  }
  if (file_) return true;
  failed_ = true;
  session_.messages().about(shownName(plan_, words_), words_.writeFailed);
  return false;
}

bool Output::append(std::string_view bytes) {
  if (failed_ || !file_) return false;
  if (file_->append(bytes)) return true;
  failed_ = writeFailed_ = true;
  return false;
}

std::unique_ptr<OutputFile> Output::view() { return std::make_unique<View>(*this); }

bool Output::commit() {
  // Never begun: nothing was written, nothing is replaced.
  if (!file_) return !failed_;
  const bool done = !failed_ && file_->commit();
  if (!done) {
    file_->abandon();
    session_.messages().about(shownName(plan_, words_), words_.writeFailed);
  }
  file_.reset();
  failed_ = true;  // nothing more goes into it
  return done;
}

int writeOutputs(CommandSession& session, const std::vector<PlannedOutput>& outputs,
                 const std::function<std::unique_ptr<OutputWriter>()>& newWriter,
                 const OutputWords& words) {
  FileSystem& files = session.files();
  Messages& messages = session.messages();

  // Two outputs of one name: one would replace the other, so none is written.
  std::map<std::string, const PlannedOutput*> entries;
  bool clash = false;
  for (const PlannedOutput& output : outputs) {
    if (output.to != PlannedOutput::To::file) continue;
    const auto [first, added] = entries.emplace(files.entryKey(output.path), &output);
    if (added) continue;
    messages.about(output.path, "資料檔 " + first->second->inputs.front() + " 與 " +
                                    output.inputs.front() +
                                    " 的輸出檔同名,一個會蓋掉另一個,不寫出任何檔案;"
                                    "請分開執行或更改資料檔名");
    clash = true;
  }
  if (clash) return 1;

  // The data files as files, to tell an output that would replace one.
  std::map<std::string, const std::string*> dataFiles;
  for (const PlannedOutput& output : outputs) {
    for (const std::string& input : output.inputs) {
      std::string key = files.fileKey(input);
      if (!key.empty()) dataFiles.emplace(std::move(key), &input);
    }
  }

  std::size_t total = 0;
  for (const PlannedOutput& output : outputs) total += output.inputs.size();
  int status = 0;
  const std::string* current = nullptr;  // the data file being analysed
  try {
    Progress progress(messages, total);
    std::size_t index = 0;
    for (const PlannedOutput& planned : outputs) {
      if (planned.to == PlannedOutput::To::file) {
        const auto replaced = dataFiles.find(files.fileKey(planned.path));
        if (replaced != dataFiles.end()) {
          messages.about(*replaced->second, words.replacesDataFile);
          index += planned.inputs.size();
          status = 1;
          continue;
        }
      }
      Output output(session, planned, words);
      const std::unique_ptr<OutputWriter> writer = newWriter();
      for (const std::string& dataFile : planned.inputs) {
        // An output that failed is lost: its other data files are not analysed.
        if (output.lost()) break;
        current = &dataFile;
        progress.starting(index++, dataFile);
        if (!writer->add(dataFile, output)) status = 1;
      }
      current = nullptr;
      if (output.begun() && !output.lost()) writer->finish(output);
      if (!output.commit()) status = 1;
    }
    progress.clear();
  } catch (const std::bad_alloc&) {
    // What the run held is free again for the message; the outputs being
    // written were abandoned on the way here.
    messages.about(current ? std::string_view(*current) : std::string_view(), words.outOfMemory);
    return 1;
  } catch (const std::system_error&) {
    messages.about(current ? std::string_view(*current) : std::string_view(), words.outOfResources);
    return 1;
  }
  return status;
}

}  // namespace zelvant
