/*
 * Holds files as shared nodes in a map from name to node, so a link is a second name for the same
 * node. The opening methods hand out Output objects that work on the file system's own counters,
 * fault switches and byte strings, and a named file's bytes reach the map only on commit. An
 * Output refers back to its FakeFileSystem, which must outlive it.
 */
#include "tests/support/fake_file_system.h"

#include <algorithm>
#include <cstdint>

namespace zelvant::testing {

// An output file of the fake: its bytes are kept aside until commit puts them
// under the name (or into standard output as they come).
class FakeFileSystem::Output final : public OutputFile {
 public:
  Output(FakeFileSystem& files, std::string path, bool toStandardOutput, bool toDevice = false)
      : files_(files),
        path_(std::move(path)),
        toStandardOutput_(toStandardOutput),
        toDevice_(toDevice) {
    ++files_.openOutputs_;
  }
  // An output destroyed while still open counts as abandoned; after a commit or an abandon this
  // does nothing.
  ~Output() override { drop(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  bool append(std::string_view bytes) override {
    if (!open_) return false;
    // The count rises before the test and runs over all outputs, so 1 fails the very first append
    // and 0 matches none. The failing output is closed, and its later appends return false
    // uncounted.
    if (++files_.appends_ == files_.failAppendNumber) {
      abandon();
      return false;
    }
    if (toStandardOutput_) {
      // These bytes are delivered at once, as are a device's, so a later abandon cannot take them
      // back.
      files_.standardOutputBytes += bytes;
    } else if (toDevice_) {
      files_.deviceBytes += bytes;
    } else {
      bytes_ += bytes;
    }
    return true;
  }

  bool commit() override {
    if (!open_) return false;
    // A failed commit counts as an abandon, not as a commit, and leaves the old file in place.
    if (files_.failCommit) {
      abandon();
      return false;
    }
    close();
    ++files_.commits_;
    // A new file takes the name; the old one (and any link to it) stays as it was.
    if (!toStandardOutput_ && !toDevice_)
      files_.entries_[path_] = std::make_shared<Node>(Node{bytes_});
    return true;
  }

  void abandon() override { drop(); }

 private:
  // What abandon does, also from the destructor (no virtual call there).
  void drop() {
    // This guard lets drop run repeatedly, so openOutputs_ falls once per output.
    if (!open_) return;
    close();
    ++files_.abandons_;
  }

  void close() {
    open_ = false;
    --files_.openOutputs_;
  }

  FakeFileSystem& files_;
  std::string path_;
  bool toStandardOutput_;
  bool toDevice_;
  bool open_ = true;
  std::string bytes_;
};

void FakeFileSystem::addFile(const std::string& name, std::string bytes) {
  entries_[name] = std::make_shared<Node>(Node{std::move(bytes)});
}

void FakeFileSystem::addLink(const std::string& alias, const std::string& name) {
  // Both names share one node, so makeReadOnly on either affects both. An unknown name makes at()
  // throw std::out_of_range.
  entries_[alias] = entries_.at(name);
}

void FakeFileSystem::addDirectory(const std::string& name) {
  entries_[name] = std::make_shared<Node>(Node{"", true});
}

void FakeFileSystem::makeReadOnly(const std::string& name) { entries_.at(name)->readOnly = true; }

std::optional<std::string> FakeFileSystem::contents(const std::string& name) const {
  const auto entry = entries_.find(name);
  if (entry == entries_.end() || entry->second->directory) return std::nullopt;
  return entry->second->bytes;
}

std::vector<std::string> FakeFileSystem::names() const {
  std::vector<std::string> result;
  for (const auto& [name, node] : entries_) result.push_back(name);
  return result;
}

FileRead FakeFileSystem::readFile(const std::string& path, long long maxBytes) {
  const auto entry = entries_.find(path);
  if (entry == entries_.end()) return {FileRead::Status::notFound, {}};
  if (entry->second->directory) return {FileRead::Status::notReadable, {}};
  // The limit is inclusive: five bytes pass with maxBytes 5 and are too large with 4.
  if (static_cast<long long>(entry->second->bytes.size()) > maxBytes) {
    return {FileRead::Status::tooLarge, {}};
  }
  return {FileRead::Status::ok, entry->second->bytes};
}

bool FakeFileSystem::sameFile(const std::string& first, const std::string& second) {
  const auto a = entries_.find(first);
  const auto b = entries_.find(second);
  // Nodes are compared by address, so two files with equal bytes are still different.
  return a != entries_.end() && b != entries_.end() && a->second == b->second;
}

std::string FakeFileSystem::fileKey(const std::string& path) {
  const auto entry = entries_.find(path);
  if (entry == entries_.end()) return {};
  // The node's address gives links one key; a commit installs a new node and so changes the key of
  // that name.
  return std::to_string(reinterpret_cast<std::uintptr_t>(entry->second.get()));
}

std::unique_ptr<OutputFile> FakeFileSystem::openDevice(const std::string& path) {
  if (std::find(devices_.begin(), devices_.end(), path) == devices_.end()) return nullptr;
  return std::make_unique<Output>(*this, path, false, true);
}

std::unique_ptr<OutputFile> FakeFileSystem::createReplacing(const std::string& path) {
  const auto entry = entries_.find(path);
  // Refusals come before any Output exists, so they leave the counters alone; failCreate does not
  // affect devices or standard output.
  if (failCreate || path.empty()) return nullptr;
  if (entry != entries_.end() && (entry->second->directory || entry->second->readOnly)) {
    return nullptr;
  }
  return std::make_unique<Output>(*this, path, false);
}

std::unique_ptr<OutputFile> FakeFileSystem::standardOutput() {
  return std::make_unique<Output>(*this, "", true);
}

}  // namespace zelvant::testing
