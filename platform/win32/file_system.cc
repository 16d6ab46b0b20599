// The Windows file system: every name goes to the system in UTF-16. Data
// files are read with CreateFileW/ReadFile; an output file is written to a
// temporary file beside its name and put in place with ReplaceFileW (which
// keeps the old file's attributes and security) or, for a new name, with
// MoveFileExW(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH).
#include "platform/file_system.h"

#include <windows.h>

#include "platform/ending_signals.h"
#include "platform/win32/wide_text.h"

namespace zelvant {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Writes all of `bytes`. False on any error.
bool writeAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (WriteFile(handle, bytes.data(), chunk, &written, nullptr) == 0 || written == 0)
      return false;
    bytes.remove_prefix(written);
  }
  return true;
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  bool close() {
    if (!valid()) return true;
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

bool isMissingName(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH || error == ERROR_INVALID_DRIVE;
}

class ReplacingFile final : public OutputFile {
 public:
  ReplacingFile(std::wstring path, std::wstring temporary, HANDLE handle, bool replacesOld,
                std::unique_ptr<RemoveOnEndingSignal> guard)
      : path_(std::move(path)),
        temporary_(std::move(temporary)),
        handle_(handle),
        replacesOld_(replacesOld),
        guard_(std::move(guard)) {}
  ~ReplacingFile() override { abandon(); }
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  bool append(std::string_view bytes) override {
    if (!handle_.valid()) return false;
    if (writeAll(handle_.get(), bytes)) return true;
    abandon();
    return false;
  }

  bool commit() override {
    if (!handle_.valid()) return false;
    // On disk before it takes the name.
    const bool flushed = FlushFileBuffers(handle_.get()) != 0;
    const bool closed = handle_.close();
    if (!flushed || !closed || !putInPlace()) {
      DeleteFileW(temporary_.c_str());
      guard_->release();
      return false;
    }
    guard_->release();
    return true;
  }

  void abandon() override {
    if (!handle_.valid()) return;
    handle_.close();
    DeleteFileW(temporary_.c_str());
    guard_->release();
  }

 private:
  bool putInPlace() const {
    if (replacesOld_ && ReplaceFileW(path_.c_str(), temporary_.c_str(), nullptr,
                                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0)
      return true;
    // A new name, or an old file that went away meanwhile.
    return MoveFileExW(temporary_.c_str(), path_.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }

  std::wstring path_;
  std::wstring temporary_;
  Handle handle_;
  bool replacesOld_;
  std::unique_ptr<RemoveOnEndingSignal> guard_;  // armed before the file exists
};

// Standard output, or a device or pipe opened for the run (then closed at
// the end): written as it comes.
class StreamFile final : public OutputFile {
 public:
  explicit StreamFile(HANDLE handle, bool owned = false) : handle_(handle), owned_(owned) {}
  ~StreamFile() override {
    if (owned_) CloseHandle(handle_);
  }
  StreamFile(const StreamFile&) = delete;
  StreamFile& operator=(const StreamFile&) = delete;

  bool append(std::string_view bytes) override {
    if (failed_) return false;
    failed_ = !writeAll(handle_, bytes);
    return !failed_;
  }
  bool commit() override { return !failed_; }
  void abandon() override { failed_ = true; }

 private:
  HANDLE handle_;
  bool owned_;
  bool failed_ = false;
};

std::string identityText(const BY_HANDLE_FILE_INFORMATION& info) {
  return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) +
         ":" + std::to_string(info.nFileIndexLow);
}

// A name as the system compares names: upper-cased, without the points and
// spaces at its end that the system drops.
std::wstring comparedName(std::wstring name) {
  while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
  if (name.empty()) return name;
  // Kernel32's invariant upper case, as the file system's own (no USER32).
  std::wstring upper(name.size(), L'\0');
  const int size = static_cast<int>(name.size());
  if (LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, name.data(), size, upper.data(), size) ==
      size)
    return upper;
  return name;
}

class Win32FileSystem final : public FileSystem {
 public:
  FileRead readFile(const std::string& path, long long maxBytes) override {
    FileRead result;
    const std::optional<std::wstring> name = wideName(path);
    if (!name || name->empty()) return {FileRead::Status::notFound, {}};
    Handle file(CreateFileW(name->c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
      // A directory cannot be opened this way: ERROR_ACCESS_DENIED.
      return {isMissingName(GetLastError()) ? FileRead::Status::notFound
                                            : FileRead::Status::notReadable,
              {}};
    }
    // Only a file on a disk is a data file: a device (CON, NUL, COM1) or a
    // pipe is not.
    LARGE_INTEGER size{};
    if (GetFileType(file.get()) != FILE_TYPE_DISK || GetFileSizeEx(file.get(), &size) == 0) {
      return {FileRead::Status::notReadable, {}};
    }
    if (size.QuadPart > maxBytes) return {FileRead::Status::tooLarge, {}};
    result.bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    char buffer[1 << 16];
    for (;;) {
      DWORD got = 0;
      if (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) == 0) {
        return {FileRead::Status::notReadable, {}};
      }
      if (got == 0) break;
      // A file that grows while it is read is still held to the limit.
      if (static_cast<long long>(result.bytes.size()) + got > maxBytes) {
        return {FileRead::Status::tooLarge, {}};
      }
      result.bytes.append(buffer, got);
    }
    return result;
  }

  bool sameFile(const std::string& first, const std::string& second) override {
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    return identity(first, a) && identity(second, b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
  }

  std::string fileKey(const std::string& path) override {
    BY_HANDLE_FILE_INFORMATION info{};
    return identity(path, info) ? identityText(info) : std::string();
  }

  std::string entryKey(const std::string& path) override {
    const std::optional<std::wstring> wide = wideName(path);
    if (!wide) return "?" + path;
    const std::size_t separator = wide->find_last_of(L"\\/:");
    const std::wstring directory =
        separator == std::wstring::npos ? L"" : wide->substr(0, separator + 1);
    const std::wstring name = separator == std::wstring::npos ? *wide : wide->substr(separator + 1);
    const std::string compared = fromWide(comparedName(name), ConsoleEncoding::utf8);
    Handle file(CreateFileW((directory + L".").c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (file.valid() && GetFileInformationByHandle(file.get(), &info) != 0) {
      return identityText(info) + "/" + compared;
    }
    // A directory that does not exist: by its name.
    return "?" + fromWide(comparedName(directory), ConsoleEncoding::utf8) + "/" + compared;
  }

  std::unique_ptr<OutputFile> createReplacing(const std::string& path) override {
    const std::optional<std::wstring> wide = wideName(path);
    if (!wide) return nullptr;
    const std::size_t separator = wide->find_last_of(L"\\/:");
    const std::wstring directory =
        separator == std::wstring::npos ? L"" : wide->substr(0, separator + 1);
    const std::wstring name = separator == std::wstring::npos ? *wide : wide->substr(separator + 1);
    if (name.empty()) return nullptr;
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // A directory can never be replaced, nor a read-only file: refused before
    // anything is written.
    if (exists &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE)))
      return nullptr;

    // The temporary name is the output's with a point before and the process
    // id after it; a name too long for that gets a short temporary name.
    const std::wstring pid = std::to_wstring(GetCurrentProcessId());
    std::wstring temporary;
    std::unique_ptr<RemoveOnEndingSignal> guard;
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    // Guarded before it exists, so that no console event can leave it behind.
    const auto create = [&](const std::wstring& candidate) {
      temporary = candidate;
      guard = std::make_unique<RemoveOnEndingSignal>(fromWide(temporary, nameEncoding()));
      if (!guard->ok()) return false;
      handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      error = handle == INVALID_HANDLE_VALUE ? GetLastError() : 0;
      return true;
    };
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
      const std::wstring serial = pid + L"." + std::to_wstring(attempt) + L".tmp";
      if (!create(directory + L"." + name + L"." + serial)) return nullptr;
      if (handle == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS &&
          error != ERROR_ALREADY_EXISTS && !create(directory + L".zelvant." + serial))
        return nullptr;
      if (handle == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS &&
          error != ERROR_ALREADY_EXISTS)
        break;
    }
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<ReplacingFile>(*wide, temporary, handle, exists, std::move(guard));
  }

  std::unique_ptr<OutputFile> standardOutput() override {
    return std::make_unique<StreamFile>(GetStdHandle(STD_OUTPUT_HANDLE));
  }

  std::unique_ptr<OutputFile> openDevice(const std::string& path) override {
    const std::optional<std::wstring> name = wideName(path);
    if (!name || name->empty()) return nullptr;
    const HANDLE handle = CreateFileW(name->c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    if (GetFileType(handle) == FILE_TYPE_DISK) {
      CloseHandle(handle);
      return nullptr;
    }
    return std::make_unique<StreamFile>(handle, true);
  }

 private:
  // The volume and file index of an existing file or directory.
  static bool identity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    const std::optional<std::wstring> name = wideName(path);
    if (!name || name->empty()) return false;
    Handle file(CreateFileW(name->c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file.valid() && GetFileInformationByHandle(file.get(), &info) != 0;
  }
};

}  // namespace

std::unique_ptr<FileSystem> makeSystemFileSystem() { return std::make_unique<Win32FileSystem>(); }

}  // namespace zelvant
