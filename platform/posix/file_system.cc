// The POSIX file system: data files read with open/fstat/read, output files
// written to a temporary file beside their name and renamed into place.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <ctime>

#include "platform/ending_signals.h"

namespace zelvant {
namespace {

// Temporary files of runs that ended without cleaning up (SIGKILL, a power
// loss) are removed only when they are this old: a directory shared over the
// network may hold a live run of another machine with the same process id.
constexpr std::time_t kStaleSeconds = 3600;

// Writes all of `bytes`, going on after an interruption. False on any error.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool isDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The process id of a temporary name "<prefix>PID.N.tmp", or 0.
pid_t processOfTemporary(std::string_view entry, std::string_view prefix) {
  constexpr std::string_view kSuffix = ".tmp";
  if (!entry.starts_with(prefix) || !entry.ends_with(kSuffix)) return 0;
  std::string_view middle = entry.substr(prefix.size());
  middle.remove_suffix(kSuffix.size());
  const std::size_t dot = middle.find('.');
  if (dot == std::string_view::npos) return 0;
  const std::string_view pid = middle.substr(0, dot);
  if (!isDigits(pid) || !isDigits(middle.substr(dot + 1))) return 0;
  pid_t value = 0;
  const auto result = std::from_chars(pid.data(), pid.data() + pid.size(), value);
  return result.ec == std::errc() && value > 0 ? value : 0;
}

// Removes the temporary files that earlier runs left for the same output:
// only names of the pattern "<prefix>PID.N.tmp", regular files of this user,
// older than kStaleSeconds, whose process no longer exists.
void removeStaleTemporaries(const std::string& directory, const std::string& prefix) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t pid = processOfTemporary(entry->d_name, prefix);
    if (pid == 0 || pid == ::getpid()) continue;
    const std::string path = directory + entry->d_name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (info.st_uid != ::geteuid() || now - info.st_mtime < kStaleSeconds) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    ::unlink(path.c_str());
  }
  ::closedir(dir);
}

// Eight hexadecimal digits that stand for a name (FNV-1a): the short
// temporary name of an output whose own name is too long to carry.
std::string nameDigest(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  char digits[9];
  const auto result = std::to_chars(digits, digits + 8, hash, 16);
  std::string text(digits, result.ptr);
  return std::string(8 - text.size(), '0') + text;
}

// Whether an existing file may be replaced by its user: writable, and not
// marked read-only for everyone (which even a superuser respects here).
bool mayReplace(const std::string& path, const struct stat& info) {
  return (info.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

class ReplacingFile final : public OutputFile {
 public:
  ReplacingFile(std::string path, std::string directory, std::string temporary, int fd,
                std::unique_ptr<RemoveOnEndingSignal> guard)
      : path_(std::move(path)),
        directory_(std::move(directory)),
        temporary_(std::move(temporary)),
        fd_(fd),
        guard_(std::move(guard)) {}
  ~ReplacingFile() override { drop(); }
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  bool append(std::string_view bytes) override {
    if (fd_ < 0) return false;
    if (writeAll(fd_, bytes)) {
      startWriteback(bytes.size());
      return true;
    }
    drop();
    return false;
  }

  bool commit() override {
    if (fd_ < 0) return false;
    // On disk before it takes the name, so that a crash right after the run
    // never leaves the name pointing at missing data.
    const bool synced = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!synced || !closed || ::rename(temporary_.c_str(), path_.c_str()) != 0) {
      ::unlink(temporary_.c_str());
      guard_->release();
      return false;
    }
    guard_->release();
    syncDirectory();
    return true;
  }

  void abandon() override { drop(); }

 private:
  // Closes and removes the temporary file (also from the destructor).
  void drop() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(temporary_.c_str());
    guard_->release();
  }

  // The bytes just written start on their way to the disk beside the rest
  // of the run (Linux), so that the fsync of commit() waits for little of a
  // large output.
  void startWriteback(std::size_t size) {
#if defined(__linux__)
    ::sync_file_range(fd_, static_cast<off_t>(written_), static_cast<off_t>(size),
                      SYNC_FILE_RANGE_WRITE);
#endif
    written_ += size;
  }

  // The new name itself is made durable too (where the file system allows).
  void syncDirectory() const {
    const int fd =
        ::open(directory_.empty() ? "." : directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
  }

  std::string path_;
  std::string directory_;
  std::string temporary_;
  int fd_;
  std::size_t written_ = 0;
  std::unique_ptr<RemoveOnEndingSignal> guard_;  // armed before the file exists
};

// Standard output, or a device or pipe opened for the run (then closed at
// the end): written as it comes.
class StreamFile final : public OutputFile {
 public:
  explicit StreamFile(int fd, bool owned = false) : fd_(fd), owned_(owned) {}
  ~StreamFile() override {
    if (owned_) ::close(fd_);
  }
  StreamFile(const StreamFile&) = delete;
  StreamFile& operator=(const StreamFile&) = delete;

  bool append(std::string_view bytes) override {
    if (failed_) return false;
    failed_ = !writeAll(fd_, bytes);
    return !failed_;
  }
  bool commit() override { return !failed_; }
  void abandon() override { failed_ = true; }

 private:
  int fd_;
  bool owned_;
  bool failed_ = false;
};

// No chain of links is longer than this (the system's own limit on Linux).
constexpr int kMaxLinkHops = 40;

// The name an output to `path` takes: when the last component of `path` is
// a symbolic link, the name it points to (through a chain of links, a
// relative target read from the link's directory), so that the output
// replaces the file the link names and the link stays a link. A dangling
// link gives the name the new file is created at. Empty when the links
// loop or a link cannot be read.
std::string followLastLinks(std::string path) {
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    if (hop == kMaxLinkHops) break;
    std::string target(256, '\0');
    for (;;) {
      const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
      if (n < 0) return {};
      if (static_cast<std::size_t>(n) < target.size()) {
        target.resize(static_cast<std::size_t>(n));
        break;
      }
      target.resize(target.size() * 2);
    }
    if (target.empty()) return {};
    const std::size_t slash = path.rfind('/');
    path = target.front() == '/' || slash == std::string::npos ? target
                                                               : path.substr(0, slash + 1) + target;
  }
  return {};
}

std::string identityText(const struct stat& info) {
  return std::to_string(static_cast<unsigned long long>(info.st_dev)) + ":" +
         std::to_string(static_cast<unsigned long long>(info.st_ino));
}

class PosixFileSystem final : public FileSystem {
 public:
  FileRead readFile(const std::string& path, long long maxBytes) override {
    FileRead result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      result.status = errno == ENOENT || errno == ENOTDIR ? FileRead::Status::notFound
                                                          : FileRead::Status::notReadable;
      return result;
    }
    struct FdCloser {
      int fd;
      ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Only a regular file is a data file: a directory, a pipe or a device is not.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      result.status = FileRead::Status::notReadable;
      return result;
    }
    if (info.st_size > maxBytes) {
      result.status = FileRead::Status::tooLarge;
      return result;
    }
    result.bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return {FileRead::Status::notReadable, {}};
      if (n == 0) break;
      // A file that grows while it is read is still held to the limit.
      if (static_cast<long long>(result.bytes.size()) + n > maxBytes) {
        return {FileRead::Status::tooLarge, {}};
      }
      result.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return result;
  }

  bool sameFile(const std::string& first, const std::string& second) override {
    struct stat a {};
    struct stat b {};
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  }

  std::string fileKey(const std::string& path) override {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? identityText(info) : std::string();
  }

  std::string entryKey(const std::string& linkedPath) override {
    const std::string followed = followLastLinks(linkedPath);
    const std::string& path = followed.empty() ? linkedPath : followed;
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    struct stat info {};
    if (::stat(directory.c_str(), &info) == 0) return identityText(info) + "/" + name;
    return "?" + path;  // a directory that does not exist: by its name
  }

  std::unique_ptr<OutputFile> createReplacing(const std::string& linkedPath) override {
    // Through a link, its target is replaced, in the target's directory.
    const std::string path = followLastLinks(linkedPath);
    if (path.empty()) return nullptr;
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return nullptr;
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    // A directory can never be replaced, nor a file its user may not write:
    // refused before anything is written.
    if (exists && (S_ISDIR(existing.st_mode) || !mayReplace(path, existing))) return nullptr;

    const std::string usualPrefix = "." + name + ".";
    const std::string shortPrefix = ".zelvant." + nameDigest(name) + ".";
    removeStaleTemporaries(directory, usualPrefix);
    removeStaleTemporaries(directory, shortPrefix);
    // The temporary name is the output's with a point before and the process
    // id after it; a name too long for that gets a short temporary name that
    // still tells whose it is by a digest of the name.
    const std::string pid = std::to_string(::getpid());
    std::string temporary;
    std::unique_ptr<RemoveOnEndingSignal> guard;
    int fd = -1;
    // Guarded before it exists, so that no signal can leave it behind.
    const auto create = [&](const std::string& candidate) {
      temporary = candidate;
      guard = std::make_unique<RemoveOnEndingSignal>(temporary);
      if (!guard->ok()) return false;
      fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      return true;
    };
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      const std::string serial = pid + "." + std::to_string(attempt) + ".tmp";
      if (!create(directory + usualPrefix + serial)) return nullptr;
      if (fd < 0 && errno == ENAMETOOLONG && !create(directory + shortPrefix + serial)) {
        return nullptr;
      }
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return nullptr;
    if (exists) ::fchmod(fd, existing.st_mode & 0777);
    return std::make_unique<ReplacingFile>(path, directory, temporary, fd, std::move(guard));
  }

  std::unique_ptr<OutputFile> standardOutput() override {
    return std::make_unique<StreamFile>(STDOUT_FILENO);
  }

  std::unique_ptr<OutputFile> openDevice(const std::string& path) override {
    // No O_TRUNC or O_CREAT: a device or a pipe is written as it is.
    int fd = -1;
    do {
      fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
      ::close(fd);
      return nullptr;
    }
    return std::make_unique<StreamFile>(fd, true);
  }
};

}  // namespace

std::unique_ptr<FileSystem> makeSystemFileSystem() {
  keepFileSizeLimitFromEnding();
  return std::make_unique<PosixFileSystem>();
}

}  // namespace zelvant
