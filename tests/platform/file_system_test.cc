// The file system of the platform on disk: an output written beside its
// final name and renamed into place, never leaving a temporary file, also when
// a write fails or a signal ends the run; data files read within their limit.
#include "platform/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/report.h"
#include "engine/run_time_error.h"
#include "platform/ending_signals.h"

namespace zelvant {
namespace {

namespace fs = std::filesystem;

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zelvant-report-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      result.push_back(entry.path().filename().string());
    }
    std::sort(result.begin(), result.end());
    return result;
  }
  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void writeFile(const fs::path& path, const std::string& text) const {
    std::ofstream(path, std::ios::binary) << text;
  }

  std::unique_ptr<OutputFile> create(const fs::path& path) const {
    return files_->createReplacing(path.string());
  }

  fs::path dir_;
  std::unique_ptr<FileSystem> files_ = makeSystemFileSystem();
};

// Every catchable signal that ends a process removes the temporary file.
TEST_F(FileSystemTest, EndingSignalWhileOpenLeavesOldReportAndNoTemporary) {
  const fs::path path = dir_ / "DATA.prn";
  writeFile(path, "old report");
  for (int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                           SIGVTALRM, SIGPROF, SIGABRT, SIGRTMIN + 2}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Report report(create(path));
      report.write("a new report, never finished");
      report.endLine();
      // More than the buffer, so part of it is on disk when the signal comes.
      report.rule("=", 1 << 17);
      ::raise(signalNumber);
      std::_Exit(99);  // not reached: the signal ends the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signalNumber;
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    EXPECT_EQ(contents(path), "old report");
    EXPECT_EQ(names(), std::vector<std::string>{"DATA.prn"});
  }
}

TEST_F(FileSystemTest, ClosedReportReplacesOldOneAndADroppedOneLeavesIt) {
  const fs::path path = dir_ / "DATA.prn";
  writeFile(path, "old report");
  {
    Report report(create(path));
    report.write("first line");
    report.endLine();
    EXPECT_EQ(contents(path), "old report");  // replaced only at the end
    report.close();
  }
  EXPECT_EQ(contents(path), "first line\r\n");
  {
    // A report dropped before it is closed leaves the old one.
    Report report(create(path));
    report.write("dropped");
    report.rule("=", 1 << 17);
  }
  EXPECT_EQ(contents(path), "first line\r\n");
  EXPECT_EQ(names(), std::vector<std::string>{"DATA.prn"});
}

TEST_F(FileSystemTest, NameTooLongForTheUsualTemporaryStillGetsItsReport) {
  // 250 bytes: a valid name, but "." + name + ".PID.N.tmp" is not.
  const std::string name = std::string(246, 'A') + ".prn";
  const fs::path path = dir_ / name;
  std::string temporary;
  {
    Report report(create(path));
    report.write("report");
    for (const std::string& entry : names()) {
      if (entry != name) temporary = entry;
    }
    report.close();
  }
  EXPECT_EQ(contents(path), "report");
  EXPECT_EQ(names(), std::vector<std::string>{name});

  // The short name tells whose it is (".zelvant.DIGEST.PID.N.tmp"), so that the
  // stale temporaries of this report, and only those, are removed.
  const std::string pid = std::to_string(::getpid());
  ASSERT_TRUE(temporary.starts_with(".zelvant.") && temporary.ends_with("." + pid + ".0.tmp"))
      << temporary;
  const std::string prefix = temporary.substr(0, temporary.size() - pid.size() - 6);
  ASSERT_EQ(prefix.size(), std::string(".zelvant.12345678.").size()) << prefix;
  const std::string ours = prefix + "2147483000.0.tmp";
  const std::string another = prefix == ".zelvant.00000000." ? ".zelvant.00000001.2147483000.0.tmp"
                                                             : ".zelvant.00000000.2147483000.0.tmp";
  for (const std::string& stale : {ours, another}) {
    writeFile(dir_ / stale, "left over");
    const timeval old{static_cast<time_t>(std::time(nullptr) - 7200), 0};
    const timeval times[2] = {old, old};
    ::utimes((dir_ / stale).c_str(), times);
  }
  {
    Report report(create(path));
    report.close();
  }
  EXPECT_FALSE(fs::exists(dir_ / ours));
  EXPECT_TRUE(fs::exists(dir_ / another));
}

TEST_F(FileSystemTest, DirectoryOfTheReportNameIsRefusedBeforeAnythingIsWritten) {
  const fs::path path = dir_ / "DATA.prn";
  fs::create_directory(path);
  EXPECT_EQ(create(path), nullptr) << "a directory accepted as the report";
  EXPECT_TRUE(fs::is_empty(path));
  EXPECT_EQ(names(), std::vector<std::string>{"DATA.prn"});
  // A missing directory cannot hold the report either.
  EXPECT_EQ(create(dir_ / "missing" / "DATA.prn"), nullptr);
}

// The console's own handler (which restores the terminal) still runs when a
// signal ends a run with its report open, after the temporary file is gone.
// The test runs in a fresh process, where no report has installed its
// handlers yet; the handler's exit status tells what it found.
TEST_F(FileSystemTest, SignalStillReachesTheHandlerInstalledBefore) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static fs::path directory;
        directory = dir_;
        writeFile(dir_ / "DATA.prn", "old report");
        ::signal(SIGTERM, [](int) {
          int entries = 0;
          for (const auto& entry : fs::directory_iterator(directory)) {
            entries += entry.path().filename() == "DATA.prn" ? 1 : 100;
          }
          const int found =
              entries == 1 && contents(directory / "DATA.prn") == "old report" ? 7 : 8;
          // The process that runs the statement made its own folder, and ends
          // before its TearDown could remove it.
          std::error_code ignored;
          fs::remove_all(directory, ignored);
          ::_exit(found);
        });
        Report report(create(dir_ / "DATA.prn"));
        report.write("half");
        ::raise(SIGTERM);
      },
      ::testing::ExitedWithCode(7), "");
}

// The replaced report keeps the old one's permission bits; an old report its
// user may not write (no write bit at all: refused even for a superuser) is
// refused before anything is written.
TEST_F(FileSystemTest, ReplacedReportKeepsItsModeAndReadOnlyOneIsRefused) {
  const fs::path path = dir_ / "DATA.prn";
  writeFile(path, "old report");
  ::chmod(path.c_str(), 0640);
  {
    Report report(create(path));
    report.write("new");
    report.close();
  }
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(contents(path), "new");

  ::chmod(path.c_str(), 0444);
  EXPECT_EQ(create(path), nullptr);
  EXPECT_EQ(contents(path), "new");
  EXPECT_EQ(names(), std::vector<std::string>{"DATA.prn"});
}

// A write beyond the file-size limit fails like a full disk, whether the
// limit's signal is ignored or left to the platform: the output is abandoned,
// the old file stays and the process ends normally.
TEST_F(FileSystemTest, WriteBeyondTheFileSizeLimitFailsAndKeepsTheOldFile) {
  const fs::path path = dir_ / "DATA.prn";
  writeFile(path, "old report");
  for (const bool ignoreSignal : {true, false}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (ignoreSignal) ::signal(SIGXFSZ, SIG_IGN);
      std::unique_ptr<OutputFile> file = create(path);
      const rlimit limit{1000, 1000};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      const bool failed = file != nullptr && !file->append(std::string(5000, 'x'));
      const bool refusedAfter = !file->commit();
      std::_Exit(failed && refusedAfter ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ignored " << ignoreSignal;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "ignored " << ignoreSignal;
    EXPECT_EQ(contents(path), "old report");
    EXPECT_EQ(names(), std::vector<std::string>{"DATA.prn"});
  }
}

// From the file system's making on, standard output too is held to the
// file-size limit by a failing write, not by the signal (a fresh process: the
// signal's default action, then the file system).
TEST_F(FileSystemTest, StandardOutputBeyondTheFileSizeLimitFailsWithoutTheSignal) {
  const fs::path path = dir_ / "stdout.txt";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_DFL);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, STDOUT_FILENO);
    std::unique_ptr<FileSystem> files = makeSystemFileSystem();
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::unique_ptr<OutputFile> out = files->standardOutput();
    const bool failed = !out->append(std::string(5000, 'x'));
    std::_Exit(failed && !out->commit() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The keys that tell names of one file and of one directory entry: links and
// other spellings of a name are one; an entry whose file does not exist yet
// is known by its directory.
TEST_F(FileSystemTest, KeysTellNamesOfOneFileAndOfOneEntry) {
  writeFile(dir_ / "data.txt", "x");
  writeFile(dir_ / "other.txt", "x");
  fs::create_directory(dir_ / "sub");
  fs::create_symlink(dir_ / "data.txt", dir_ / "link.txt");
  fs::create_hard_link(dir_ / "data.txt", dir_ / "hard.txt");
  fs::create_directory_symlink(dir_ / "sub", dir_ / "alias");
  const std::string d = dir_.string() + "/";
  const auto file = [&](const std::string& name) { return files_->fileKey(d + name); };
  const auto entry = [&](const std::string& name) { return files_->entryKey(d + name); };
  EXPECT_FALSE(file("data.txt").empty());
  for (const char* same : {"link.txt", "hard.txt", "./data.txt", "sub/../data.txt"}) {
    EXPECT_EQ(file(same), file("data.txt")) << same;
  }
  EXPECT_NE(file("other.txt"), file("data.txt"));
  EXPECT_EQ(file("missing.txt"), "");
  EXPECT_EQ(entry("sub/new.html"), entry("alias/new.html"));
  EXPECT_EQ(entry("sub/new.html"), entry("./sub/new.html"));
  EXPECT_NE(entry("sub/new.html"), entry("sub/New.html"));
  EXPECT_NE(entry("sub/new.html"), entry("new.html"));
  EXPECT_EQ(entry("nowhere/new.html"), entry("nowhere/new.html"));
  EXPECT_NE(entry("nowhere/new.html"), entry("elsewhere/new.html"));
}

// An output whose name is a symbolic link replaces the file the link points
// to, in that file's directory, and the link stays a link; a dangling link
// creates its target; a loop of links is refused.
TEST_F(FileSystemTest, AnOutputThroughALinkReplacesItsTargetAndKeepsTheLink) {
  fs::create_directory(dir_ / "sub");
  writeFile(dir_ / "sub" / "target.txt", "old");
  struct Case {
    const char* link;
    fs::path target;  // what the link holds
    fs::path written;
  };
  const Case cases[] = {
      {"absolute.txt", dir_ / "sub" / "target.txt", dir_ / "sub" / "target.txt"},
      {"relative.txt", "sub/target.txt", dir_ / "sub" / "target.txt"},
      {"chain.txt", "relative.txt", dir_ / "sub" / "target.txt"},
      {"dangling.txt", "sub/new.txt", dir_ / "sub" / "new.txt"},
  };
  for (const Case& c : cases) {
    fs::create_symlink(c.target, dir_ / c.link);
    std::unique_ptr<OutputFile> file = create(dir_ / c.link);
    ASSERT_NE(file, nullptr) << c.link;
    ASSERT_TRUE(file->append(c.link));
    ASSERT_TRUE(file->commit()) << c.link;
    EXPECT_TRUE(fs::is_symlink(dir_ / c.link)) << c.link;
    EXPECT_EQ(fs::read_symlink(dir_ / c.link), c.target) << c.link;
    EXPECT_EQ(contents(c.written), c.link);
  }
  EXPECT_EQ(files_->entryKey((dir_ / "chain.txt").string()),
            files_->entryKey((dir_ / "sub" / "target.txt").string()));
  fs::create_symlink("loop-b", dir_ / "loop-a");
  fs::create_symlink("loop-a", dir_ / "loop-b");
  EXPECT_EQ(create(dir_ / "loop-a"), nullptr);
  EXPECT_EQ(names(), (std::vector<std::string>{"absolute.txt", "chain.txt", "dangling.txt",
                                               "loop-a", "loop-b", "relative.txt", "sub"}));
  std::vector<std::string> inSub;
  for (const auto& entry : fs::directory_iterator(dir_ / "sub")) {
    inSub.push_back(entry.path().filename().string());
  }
  std::sort(inSub.begin(), inSub.end());
  EXPECT_EQ(inSub, (std::vector<std::string>{"new.txt", "target.txt"}));
}

// A device is written as it is; a regular file is no device and stays as it
// was.
TEST_F(FileSystemTest, ADeviceIsOpenedAsItIsAndAFileIsNoDevice) {
  std::unique_ptr<OutputFile> null = files_->openDevice("/dev/null");
  ASSERT_NE(null, nullptr);
  EXPECT_TRUE(null->append("bytes"));
  EXPECT_TRUE(null->commit());
  writeFile(dir_ / "data.txt", "old");
  EXPECT_EQ(files_->openDevice((dir_ / "data.txt").string()), nullptr);
  EXPECT_EQ(files_->openDevice((dir_ / "missing").string()), nullptr);
  EXPECT_EQ(contents(dir_ / "data.txt"), "old");
  EXPECT_EQ(names(), (std::vector<std::string>{"data.txt"}));
}

// Temporary files that dead runs left for this report are removed by the next
// run that writes it; everything that may still be a live run's, another
// report's or no temporary of this program at all stays.
TEST_F(FileSystemTest, StaleTemporariesOfDeadRunsAreRemovedCarefully) {
  const fs::path path = dir_ / "DATA.prn";
  const auto age = [](const fs::path& file, int seconds) {
    const timeval now{static_cast<time_t>(std::time(nullptr) - seconds), 0};
    const timeval times[2] = {now, now};
    ::utimes(file.c_str(), times);
  };
  const std::string deadPid = "2147483000";  // beyond any pid the kernel gives
  const std::string livePid = std::to_string(::getppid());
  struct Entry {
    std::string name;
    int ageSeconds;
    bool stays;
  };
  const std::vector<Entry> entries = {
      {".DATA.prn." + deadPid + ".0.tmp", 7200, false},
      {".DATA.prn." + deadPid + ".13.tmp", 3700, false},
      {".DATA.prn." + deadPid + ".1.tmp", 600, true},    // young: may be another machine's
      {".DATA.prn." + livePid + ".0.tmp", 7200, true},   // its process lives
      {".OTHER.prn." + deadPid + ".0.tmp", 7200, true},  // another report's
      {".DATA.prn." + deadPid + ".x.tmp", 7200, true},   // not this program's pattern
      {".DATA.prn." + deadPid + ".0.tmp.keep", 7200, true},
      {"DATA.prn." + deadPid + ".0.tmp", 7200, true},
  };
  for (const Entry& entry : entries) {
    writeFile(dir_ / entry.name, "left over");
    age(dir_ / entry.name, entry.ageSeconds);
  }
  fs::create_directory(dir_ / (".DATA.prn." + deadPid + ".2.tmp"));  // not a file
  {
    Report report(create(path));
    report.write("new");
    report.close();
  }
  for (const Entry& entry : entries) {
    EXPECT_EQ(fs::exists(dir_ / entry.name), entry.stays) << entry.name;
  }
  EXPECT_TRUE(fs::is_directory(dir_ / (".DATA.prn." + deadPid + ".2.tmp")));
  EXPECT_EQ(contents(path), "new");
}

// Data files: the whole file within the limit; a missing one, one that is no
// regular file (a directory, a pipe without a writer, which must not hang the
// read) and one beyond the limit each say so.
TEST_F(FileSystemTest, ReadingDataFiles) {
  writeFile(dir_ / "data.txt", "12,10\r\n");
  fs::create_directory(dir_ / "folder");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  struct Case {
    std::string name;
    long long limit;
    FileRead::Status status;
    std::string bytes;
  };
  const Case cases[] = {
      {"data.txt", 100, FileRead::Status::ok, "12,10\r\n"},
      {"data.txt", 7, FileRead::Status::ok, "12,10\r\n"},
      {"data.txt", 6, FileRead::Status::tooLarge, ""},
      {"missing.txt", 100, FileRead::Status::notFound, ""},
      {"data.txt/inner", 100, FileRead::Status::notFound, ""},
      {"folder", 100, FileRead::Status::notReadable, ""},
      {"fifo", 100, FileRead::Status::notReadable, ""},
  };
  for (const Case& c : cases) {
    const FileRead read = files_->readFile((dir_ / c.name).string(), c.limit);
    EXPECT_EQ(read.status, c.status) << c.name << " " << c.limit;
    EXPECT_EQ(read.bytes, c.bytes) << c.name << " " << c.limit;
  }
  EXPECT_TRUE(files_->sameFile((dir_ / "data.txt").string(), (dir_ / "./data.txt").string()));
  EXPECT_FALSE(files_->sameFile((dir_ / "data.txt").string(), (dir_ / "folder").string()));
  EXPECT_FALSE(files_->sameFile((dir_ / "data.txt").string(), (dir_ / "missing").string()));
}

}  // namespace
}  // namespace zelvant
