/*
 * Runs the Windows FileSystem against real files in a scratch directory that is rebuilt for each
 * test. Names pass through nameOf, since the interface takes bytes in the current name encoding,
 * and results are checked on the disk by contents and names rather than through the interface
 * alone. A report goes through createReplacing, append and then commit or abandon, and the
 * directory listing afterwards shows whether a temporary file stayed behind. The name encoding is
 * shared state outside the fixture, so a test that switches it must switch it back before it
 * builds further names.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"

namespace zelvant {
namespace {

namespace fs = std::filesystem;

// A name as the program holds it: UTF-8 bytes (the name encoding of a UTF-8
// console).
std::string nameOf(const fs::path& path) {
  // u8string yields char8_t elements, which do not convert to std::string, so the bytes are copied
  // one by one, unchanged.
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

class Win32FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setNameEncoding(ConsoleEncoding::utf8);
    // The process id keeps test processes running at the same time apart; the removal below clears
    // what an earlier process with the same id may have left.
    dir_ = fs::temp_directory_path() / ("zelvant_files_" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    // Windows can refuse to delete a read-only file, such as LOCKED.prn, so the attributes are
    // reset before the directory is removed.
    for (const auto& entry : fs::recursive_directory_iterator(dir_, ignored)) {
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(dir_, ignored);
  }
  // Sorted because directory iteration has no specified order; the tests compare whole listings.
  std::vector<std::wstring> names() const {
    std::vector<std::wstring> result;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      result.push_back(entry.path().filename().wstring());
    }
    std::sort(result.begin(), result.end());
    return result;
  }
  // Binary mode keeps "\r\n" as two bytes. A file that cannot be opened also gives "", so absence
  // needs a check of its own.
  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void writeFile(const fs::path& path, const std::string& text) {
    // The unnamed stream closes at the end of the statement, so the text is on file before the
    // next call opens it.
    std::ofstream(path, std::ios::binary) << text;
  }

  fs::path dir_;
  std::unique_ptr<FileSystem> files_ = makeSystemFileSystem();
};

TEST_F(Win32FileSystemTest, CommitReplacesTheOldFileAbandonAndDestructionKeepIt) {
  const fs::path path = dir_ / "DATA.prn";
  writeFile(path, "old report");
  {
    const auto out = files_->createReplacing(nameOf(path));
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->append("first line\r\n"));
    EXPECT_EQ(contents(path), "old report");  // replaced only when committed
    EXPECT_EQ(names().size(), 2u);            // the temporary file beside it
    EXPECT_TRUE(out->commit());
    EXPECT_FALSE(out->append("more"));
  }
  EXPECT_EQ(contents(path), "first line\r\n");
  {
    const auto out = files_->createReplacing(nameOf(path));
    ASSERT_NE(out, nullptr);
    out->append("abandoned");
    out->abandon();
    // Abandoning is final: a later commit reports failure and leaves the old report in place.
    EXPECT_FALSE(out->commit());
  }
  {
    const auto out = files_->createReplacing(nameOf(path));
    ASSERT_NE(out, nullptr);
    out->append(std::string(1 << 17, 'x'));  // dropped without commit
  }
  EXPECT_EQ(contents(path), "first line\r\n");
  // One name is left, so commit, abandon and destruction each removed their temporary file.
  EXPECT_EQ(names(), std::vector<std::wstring>{L"DATA.prn"});
  // A new name: the report appears only when committed.
  const auto fresh = files_->createReplacing(nameOf(dir_ / "NEW.prn"));
  ASSERT_NE(fresh, nullptr);
  fresh->append("new");
  EXPECT_FALSE(fs::exists(dir_ / "NEW.prn"));
  EXPECT_TRUE(fresh->commit());
  EXPECT_EQ(contents(dir_ / "NEW.prn"), "new");
}

TEST_F(Win32FileSystemTest, ReportNamesThatCannotBeReplacedAreRefusedBeforeAnythingIsWritten) {
  fs::create_directory(dir_ / "FOLDER.prn");
  EXPECT_EQ(files_->createReplacing(nameOf(dir_ / "FOLDER.prn")), nullptr);
  writeFile(dir_ / "LOCKED.prn", "kept");
  SetFileAttributesW((dir_ / "LOCKED.prn").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(files_->createReplacing(nameOf(dir_ / "LOCKED.prn")), nullptr);
  EXPECT_EQ(contents(dir_ / "LOCKED.prn"), "kept");
  EXPECT_EQ(files_->createReplacing(nameOf(dir_ / "missing" / "DATA.prn")), nullptr);
  // The byte 0xff occurs nowhere in UTF-8, so the name has no UTF-16 form to open.
  EXPECT_EQ(files_->createReplacing("\xff.prn"), nullptr);  // no UTF-8 text
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"FOLDER.prn", L"LOCKED.prn"}));
}

TEST_F(Win32FileSystemTest, NamesReachTheSystemInUtf16AndLongOnesStillGetTheirReport) {
  const fs::path chinese = dir_ / L"資料.prn";
  // 246 + 4 = 250 characters, close to the 255 that NTFS allows in one name, so a temporary name
  // made by adding a longer suffix would not fit.
  const std::string longName = std::string(246, 'A') + ".prn";
  for (const fs::path& path : {chinese, dir_ / longName}) {
    const auto out = files_->createReplacing(nameOf(path));
    ASSERT_NE(out, nullptr) << nameOf(path).size();
    out->append("report");
    EXPECT_TRUE(out->commit());
    EXPECT_EQ(contents(path), "report");
  }
  EXPECT_EQ(names().size(), 2u);
  // The same name in Big5 is the same file.
  setNameEncoding(ConsoleEncoding::big5);
  // The directory part is still UTF-8 bytes, which mean the same in Big5 only while they are
  // ASCII.
  const FileRead big5 = files_->readFile(nameOf(dir_) + "\\\xb8\xea\xae\xc6.prn", 100);
  setNameEncoding(ConsoleEncoding::utf8);
  EXPECT_EQ(big5.status, FileRead::Status::ok);
  EXPECT_EQ(big5.bytes, "report");
}

TEST_F(Win32FileSystemTest, ReadingDataFilesAndTellingNamesOfOneFile) {
  writeFile(dir_ / "data.txt", "12,10\r\n");
  fs::create_directory(dir_ / "folder");
  struct Case {
    std::string name;
    long long limit;
    FileRead::Status status;
    std::string bytes;
  };
  const std::string dir = nameOf(dir_) + "\\";
  // The file has 7 bytes ("12,10" and the line end), so limit 7 reads it and limit 6 gives
  // tooLarge with no bytes: the limit is inclusive. A folder and a device exist but are
  // notReadable, unlike a missing or empty name.
  const Case cases[] = {
      {dir + "data.txt", 100, FileRead::Status::ok, "12,10\r\n"},
      {dir + "DATA.TXT", 7, FileRead::Status::ok, "12,10\r\n"},
      {dir + "data.txt", 6, FileRead::Status::tooLarge, ""},
      {dir + "missing.txt", 100, FileRead::Status::notFound, ""},
      {dir + "nowhere\\data.txt", 100, FileRead::Status::notFound, ""},
      {dir + "folder", 100, FileRead::Status::notReadable, ""},
      {"NUL", 100, FileRead::Status::notReadable, ""},
      {"", 100, FileRead::Status::notFound, ""},
  };
  for (const Case& c : cases) {
    const FileRead read = files_->readFile(c.name, c.limit);
    EXPECT_EQ(read.status, c.status) << c.name << " " << c.limit;
    EXPECT_EQ(read.bytes, c.bytes) << c.name << " " << c.limit;
  }
  EXPECT_TRUE(files_->sameFile(dir + "data.txt", dir + "DATA.TXT"));
  EXPECT_TRUE(files_->sameFile(dir + "data.txt", dir + ".\\folder\\..\\data.txt"));
  EXPECT_FALSE(files_->sameFile(dir + "data.txt", dir + "folder"));
  EXPECT_FALSE(files_->sameFile(dir + "data.txt", dir + "missing"));
}

// The keys that tell names of one file and of one directory entry: the
// system's names ignore case and the points and spaces at their end, so
// does an entry's key, also of a file that does not exist yet.
TEST_F(Win32FileSystemTest, KeysTellNamesOfOneFileAndOfOneEntryRegardlessOfCase) {
  writeFile(dir_ / "data.txt", "x");
  writeFile(dir_ / "other.txt", "x");
  fs::create_directory(dir_ / "sub");
  const std::string d = nameOf(dir_) + "\\";
  const auto file = [&](const std::string& name) { return files_->fileKey(d + name); };
  const auto entry = [&](const std::string& name) { return files_->entryKey(d + name); };
  // Checked first because a missing file's key is "": two empty keys would satisfy the equalities
  // below.
  EXPECT_FALSE(file("data.txt").empty());
  EXPECT_EQ(file("DATA.TXT"), file("data.txt"));
  EXPECT_EQ(file("sub\\..\\data.txt"), file("data.txt"));
  EXPECT_NE(file("other.txt"), file("data.txt"));
  EXPECT_EQ(file("missing.txt"), "");
  EXPECT_EQ(entry("sub\\new.html"), entry("SUB/New.HTML"));
  EXPECT_EQ(entry("sub\\new.html"), entry("sub\\new.html."));
  EXPECT_NE(entry("sub\\new.html"), entry("sub\\new.htm"));
  // The directory counts too: the same last name in another directory is another entry.
  EXPECT_NE(entry("sub\\new.html"), entry("new.html"));
  // Even the parent directory may be missing; the keys still agree regardless of case.
  EXPECT_EQ(entry("nowhere\\new.html"), entry("NOWHERE\\NEW.html"));
}

TEST_F(Win32FileSystemTest, NulIsWrittenAsItIsAndAFileIsNoDevice) {
  std::unique_ptr<OutputFile> nul = files_->openDevice("NUL");
  ASSERT_NE(nul, nullptr);
  EXPECT_TRUE(nul->append("bytes"));
  EXPECT_TRUE(nul->commit());
  writeFile(dir_ / "data.txt", "old");
  EXPECT_EQ(files_->openDevice(nameOf(dir_ / "data.txt")), nullptr);
  // The refused call must not have truncated the file while finding out that it is no device.
  EXPECT_EQ(contents(dir_ / "data.txt"), "old");
}

}  // namespace
}  // namespace zelvant
