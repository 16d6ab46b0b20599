// What a run needs from the file system, behind one interface: read a data
// file within a size limit, tell whether two names are one file, and write an
// output file that replaces the old one only when it is committed (or write
// to standard output). The engine sees only this interface; each platform
// implements it (makeSystemFileSystem), and tests use an in-memory fake.
#ifndef ZELVANT_PLATFORM_FILE_SYSTEM_H_
#define ZELVANT_PLATFORM_FILE_SYSTEM_H_

#include <memory>
#include <string>
#include <string_view>

namespace zelvant {

// The contents of a data file, or why there are none.
struct FileRead {
  enum class Status {
    ok,
    notFound,     // no such file (or a directory part that is not one)
    notReadable,  // not a regular file (a directory, a pipe, a device) or a read error
    tooLarge,     // more bytes than the limit
  };
  Status status = Status::ok;
  std::string bytes;  // the whole file when ok, else empty
};

// A file being written. Nothing of it replaces an old file of its name until
// commit() succeeds; a file neither committed nor abandoned is abandoned when
// it is destroyed (and by a signal that ends the process). After a failed
// append, commit or abandon, the file is abandoned and every further call
// returns false.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Appends all of `bytes` (it may be held back until commit). False when a
  // write fails (a full disk, a file-size limit, an I/O error): the file is
  // then abandoned.
  virtual bool append(std::string_view bytes) = 0;
  // Makes everything appended durable and puts it in place of the old file
  // in one step. False on any failure: the old file is then exactly as it
  // was and nothing of the new one is left.
  virtual bool commit() = 0;
  // Drops everything appended; the old file stays as it was. Idempotent.
  virtual void abandon() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Reads the regular file `path` whole, opened by that name and never
  // changed; a file of more than `maxBytes` bytes is tooLarge (the read stops
  // there, so a device or an endless file cannot hang the run).
  virtual FileRead readFile(const std::string& path, long long maxBytes) = 0;

  // Whether both names exist and are one file (also through links).
  virtual bool sameFile(const std::string& first, const std::string& second) = 0;

  // What identifies the existing file `path` names (through links; its
  // device and inode, or volume and file index): equal for every name of one
  // file. Empty when there is no such file.
  virtual std::string fileKey(const std::string& path) = 0;

  // What identifies the directory entry an output written to `path` takes:
  // its directory by identity (by its name when it does not exist) and its
  // name as the system compares names (regardless of case on Windows). Equal
  // for two names of one entry whether or not the file exists yet.
  virtual std::string entryKey(const std::string& path) = 0;

  // Begins a file that replaces `path` when committed, keeping the old one's
  // permission bits. Where the last component of `path` is a symbolic link,
  // the file it points to is replaced (created, for a dangling link) and the
  // link stays; on POSIX. Null when it cannot be written: `path` is a directory or
  // an old file the user may not write, its directory is missing or
  // unwritable, or the name is too long.
  virtual std::unique_ptr<OutputFile> createReplacing(const std::string& path) = 0;

  // Standard output as an output file: appends are written at once, commit
  // only checks that they were, abandon cannot take back what was written.
  virtual std::unique_ptr<OutputFile> standardOutput() = 0;

  // The existing device or pipe `path` (/dev/null, a terminal, NUL), opened
  // to be written as it is, like standard output. Null when it cannot be
  // opened for writing.
  virtual std::unique_ptr<OutputFile> openDevice(const std::string& path) = 0;
};

// The file system of the platform the program was built for. From its
// making on, a write beyond a file-size limit fails like a write to a full
// disk (keepFileSizeLimitFromEnding), also on standard output.
std::unique_ptr<FileSystem> makeSystemFileSystem();

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_FILE_SYSTEM_H_
