// An in-memory file system for tests: files by name, names that are one file,
// directories and read-only files, and faults on demand (a write that fails
// on its Nth append, a commit that fails, a file that cannot be created).
#ifndef ZELVANT_TESTS_SUPPORT_FAKE_FILE_SYSTEM_H_
#define ZELVANT_TESTS_SUPPORT_FAKE_FILE_SYSTEM_H_

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace zelvant::testing {

class FakeFileSystem : public FileSystem {
 public:
  // A file of these bytes under `name`, replacing what was there.
  void addFile(const std::string& name, std::string bytes);
  // `alias` names the same file as `name` (a link).
  void addLink(const std::string& alias, const std::string& name);
  void addDirectory(const std::string& name);
  // An existing file its user may not write.
  void makeReadOnly(const std::string& name);

  bool exists(const std::string& name) const { return entries_.contains(name); }
  // The bytes of a file; nullopt when there is none of that name (or it is a
  // directory).
  std::optional<std::string> contents(const std::string& name) const;
  std::vector<std::string> names() const;

  // Output files begun and neither committed nor abandoned (the temporary
  // files of a real file system).
  int openOutputs() const { return openOutputs_; }
  int commits() const { return commits_; }
  int abandons() const { return abandons_; }

  // Faults: the Nth append of an output file fails (counted over all files
  // from 1, 0 for none); every commit fails; nothing can be created.
  int failAppendNumber = 0;
  bool failCommit = false;
  bool failCreate = false;
  // What standard output received.
  std::string standardOutputBytes;

  FileRead readFile(const std::string& path, long long maxBytes) override;
  bool sameFile(const std::string& first, const std::string& second) override;
  // A file's identity is its node; an entry is its name exactly as given.
  std::string fileKey(const std::string& path) override;
  std::string entryKey(const std::string& path) override { return path; }
  std::unique_ptr<OutputFile> createReplacing(const std::string& path) override;
  std::unique_ptr<OutputFile> standardOutput() override;
  // A device: every name added with addDevice, its bytes in deviceBytes.
  std::unique_ptr<OutputFile> openDevice(const std::string& path) override;
  void addDevice(const std::string& name) { devices_.push_back(name); }
  std::string deviceBytes;

 private:
  struct Node {
    std::string bytes;
    bool directory = false;
    bool readOnly = false;
  };
  class Output;

  std::map<std::string, std::shared_ptr<Node>> entries_;
  std::vector<std::string> devices_;
  int appends_ = 0;
  int openOutputs_ = 0;
  int commits_ = 0;
  int abandons_ = 0;
};

}  // namespace zelvant::testing

#endif  // ZELVANT_TESTS_SUPPORT_FAKE_FILE_SYSTEM_H_
