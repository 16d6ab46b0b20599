// The outputs of the zelvant command over an in-memory file system: an output
// is put in place only from a complete result of its own data files, nothing
// is written or replaced when nothing was analysed, no data file is ever an
// output, two outputs of one name are refused before anything runs, a failed
// write names the output, and a lack of memory ends the run with a message.
#include "command/outputs.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "command/messages.h"
#include "tests/support/fake_file_system.h"

namespace zelvant {
namespace {

using testing::FakeFileSystem;

// A writer whose data files say what it does: their bytes are the result; a
// missing one is rejected, "fault:" writes the rest and ends with a fault,
// "memory" runs out of memory.
class BytesWriter final : public OutputWriter {
 public:
  BytesWriter(FakeFileSystem& files, Messages& messages) : files_(files), messages_(messages) {}

  bool add(const std::string& dataFile, Output& output) override {
    const std::optional<std::string> bytes = files_.contents(dataFile);
    if (!bytes) {
      messages_.about(dataFile, "檔案找不到");
      return false;
    }
    if (*bytes == "memory") throw std::bad_alloc();
    if (!output.begin()) return false;
    if (bytes->starts_with("fault:")) {
      output.append(bytes->substr(6));
      messages_.about(dataFile, "除數為 0");
      return false;
    }
    if (!header_) output.append("[");
    header_ = true;
    return output.append(*bytes);
  }
  void finish(Output& output) override { output.append("]"); }

 private:
  FakeFileSystem& files_;
  Messages& messages_;
  bool header_ = false;
};

class OutputsTest : public ::testing::Test {
 protected:
  OutputsTest()
      : messages_(
            ConsoleEncoding::utf8, [this](std::string_view b) { errors_ += b; }, false),
        session_(messages_, files_) {}

  int write(const std::vector<PlannedOutput>& outputs) {
    return writeOutputs(session_, outputs,
                        [this] { return std::make_unique<BytesWriter>(files_, messages_); });
  }
  static PlannedOutput file(std::string path, std::vector<std::string> inputs) {
    return PlannedOutput{PlannedOutput::To::file, std::move(path), std::move(inputs)};
  }
  static PlannedOutput standardOutput(std::vector<std::string> inputs) {
    return PlannedOutput{PlannedOutput::To::standardOutput, "", std::move(inputs)};
  }

  FakeFileSystem files_;
  std::string errors_;
  Messages messages_;
  CommandSession session_;
};

TEST_F(OutputsTest, AnOutputHoldsTheCompleteResultOfItsDataFilesAndIsPutInPlaceOnce) {
  files_.addFile("a.txt", "A");
  files_.addFile("b.txt", "B");
  files_.addFile("old.csv", "keep");
  EXPECT_EQ(write({file("old.csv", {"a.txt", "b.txt"})}), 0);
  EXPECT_EQ(files_.contents("old.csv"), "[AB]");
  EXPECT_EQ(files_.commits(), 1);
  EXPECT_EQ(files_.openOutputs(), 0);
  EXPECT_EQ(errors_, "");
}

// Nothing analysed: nothing written, nothing replaced, on standard output or
// in a file; a rejected data file among good ones leaves their results.
TEST_F(OutputsTest, ARejectedDataFileWritesNothingAndReplacesNothing) {
  files_.addFile("a.txt", "A");
  files_.addFile("old.html", "keep");
  struct Case {
    const char* what;
    std::vector<PlannedOutput> outputs;
    std::optional<std::string> oldFile;
    std::string standardOutput;
  };
  const Case cases[] = {
      {"the one data file into a file", {file("old.html", {"missing.txt"})}, "keep", ""},
      {"every data file into one file",
       {file("old.html", {"missing.txt", "gone.txt"})},
       "keep",
       ""},
      {"on standard output", {standardOutput({"missing.txt"})}, "keep", ""},
      {"one of two on standard output", {standardOutput({"missing.txt", "a.txt"})}, "keep", "[A]"},
      {"one of two into one file", {file("old.html", {"a.txt", "missing.txt"})}, "[A]", ""},
  };
  for (const Case& c : cases) {
    files_.addFile("old.html", "keep");
    files_.standardOutputBytes.clear();
    errors_.clear();
    EXPECT_EQ(write(c.outputs), 1) << c.what;
    EXPECT_EQ(files_.contents("old.html"), c.oldFile) << c.what;
    EXPECT_EQ(files_.standardOutputBytes, c.standardOutput) << c.what;
    EXPECT_EQ(files_.openOutputs(), 0) << c.what;
    EXPECT_NE(errors_.find("zelvant: missing.txt: 檔案找不到\n"), std::string::npos) << c.what;
  }
}

// No data file is ever an output: by the file's identity (a link is one
// file), whichever data file of the run it is; that output is not written,
// the others are.
TEST_F(OutputsTest, AnOutputThatIsADataFileIsRefusedAndTheDataFileKept) {
  files_.addFile("d.txt", "D");
  files_.addLink("link.txt", "d.txt");
  files_.addFile("e.txt", "E");
  struct Case {
    const char* what;
    std::vector<PlannedOutput> outputs;
    std::string message;
  };
  const Case cases[] = {
      {"its own data file", {file("d.txt", {"d.txt"})}, "d.txt"},
      {"a link to it", {file("link.txt", {"d.txt"})}, "d.txt"},
      {"the second data file of one output", {file("e.txt", {"d.txt", "e.txt"})}, "e.txt"},
      {"another output's data file", {file("e.txt", {"d.txt"}), file("E.out", {"e.txt"})}, "e.txt"},
  };
  for (const Case& c : cases) {
    errors_.clear();
    EXPECT_EQ(write(c.outputs), 1) << c.what;
    EXPECT_EQ(files_.contents("d.txt"), "D") << c.what;
    EXPECT_EQ(files_.contents("e.txt"), "E") << c.what;
    EXPECT_EQ(errors_,
              "zelvant: " + c.message + ": 輸出檔與資料檔相同,資料檔不會被覆蓋,請更改輸出檔名\n")
        << c.what;
  }
  EXPECT_EQ(files_.contents("E.out"), "[E]");
}

TEST_F(OutputsTest, TwoOutputsOfOneNameAreRefusedBeforeAnythingRuns) {
  files_.addFile("a/s.txt", "A");
  files_.addFile("b/s.txt", "B");
  files_.addFile("c.txt", "C");
  EXPECT_EQ(write({file("o/c.html", {"c.txt"}), file("o/s.html", {"a/s.txt"}),
                   file("o/s.html", {"b/s.txt"})}),
            1);
  EXPECT_EQ(errors_,
            "zelvant: o/s.html: 資料檔 a/s.txt 與 b/s.txt "
            "的輸出檔同名,一個會蓋掉另一個,不寫出任何檔案;請分開執行或更改資料檔名\n");
  EXPECT_FALSE(files_.exists("o/s.html"));
  EXPECT_FALSE(files_.exists("o/c.html"));
  EXPECT_EQ(files_.commits() + files_.abandons(), 0);
}

// A write or a commit that fails names the output (standard output as such),
// leaves the old file as it was, and the output's other data files are not
// analysed.
TEST_F(OutputsTest, AFailedWriteNamesTheOutputAndKeepsTheOldFile) {
  files_.addFile("a.txt", "A");
  files_.addFile("b.txt", "B");
  struct Case {
    const char* what;
    int failAppend;
    bool failCommit;
    PlannedOutput output;
    std::string message;
    int analysed;
  };
  const Case cases[] = {
      {"the first write", 1, false, file("old.csv", {"a.txt", "b.txt"}), "old.csv", 1},
      {"the second data file's write", 3, false, file("old.csv", {"a.txt", "b.txt"}), "old.csv", 2},
      {"the commit", 0, true, file("old.csv", {"a.txt", "b.txt"}), "old.csv", 2},
      {"standard output", 1, false, standardOutput({"a.txt", "b.txt"}), "標準輸出", 1},
  };
  for (const Case& c : cases) {
    FakeFileSystem files;
    files.addFile("a.txt", "A");
    files.addFile("b.txt", "B");
    files.addFile("old.csv", "keep");
    files.failAppendNumber = c.failAppend;
    files.failCommit = c.failCommit;
    std::string errors;
    Messages messages(
        ConsoleEncoding::utf8, [&](std::string_view b) { errors += b; }, false);
    CommandSession session(messages, files);
    int analysed = 0;
    const int status = writeOutputs(session, {c.output}, [&] {
      struct Counting final : OutputWriter {
        Counting(FakeFileSystem& f, Messages& m, int& n) : inner(f, m), count(n) {}
        bool add(const std::string& d, Output& o) override {
          ++count;
          return inner.add(d, o);
        }
        void finish(Output& o) override { inner.finish(o); }
        BytesWriter inner;
        int& count;
      };
      return std::make_unique<Counting>(files, messages, analysed);
    });
    EXPECT_EQ(status, 1) << c.what;
    EXPECT_EQ(files.contents("old.csv"), "keep") << c.what;
    EXPECT_EQ(errors, "zelvant: " + c.message + ": 路徑或檔案存取錯誤\n") << c.what;
    EXPECT_EQ(analysed, c.failAppend == 1 ? 1 : static_cast<int>(c.output.inputs.size())) << c.what;
    EXPECT_EQ(files.openOutputs(), 0) << c.what;
  }
}

TEST_F(OutputsTest, AnOutputThatCannotBeBegunIsNamedAndItsOtherDataFilesAreNotAnalysed) {
  files_.addFile("a.txt", "A");
  files_.addFile("b.txt", "B");
  files_.failCreate = true;
  EXPECT_EQ(write({file("x/out.csv", {"a.txt", "b.txt"}), standardOutput({"b.txt"})}), 1);
  EXPECT_EQ(errors_, "zelvant: x/out.csv: 路徑或檔案存取錯誤\n");
  EXPECT_EQ(files_.standardOutputBytes, "[B]");
}

TEST_F(OutputsTest, ALackOfMemoryEndsTheRunWithAMessageAndLeavesTheOutputsAsTheyWere) {
  files_.addFile("a.txt", "A");
  files_.addFile("big.txt", "memory");
  files_.addFile("old.csv", "keep");
  EXPECT_EQ(write({file("a.csv", {"a.txt"}), file("old.csv", {"a.txt", "big.txt"}),
                   file("b.csv", {"a.txt"})}),
            1);
  EXPECT_EQ(errors_, "zelvant: big.txt: 記憶體不足\n");
  EXPECT_EQ(files_.contents("a.csv"), "[A]");  // complete before it
  EXPECT_EQ(files_.contents("old.csv"), "keep");
  EXPECT_FALSE(files_.exists("b.csv"));
  EXPECT_EQ(files_.openOutputs(), 0);
}

// A fault ends a data file's run, not its output: what was written stays.
TEST_F(OutputsTest, AFaultKeepsTheResultAsFarAsItWasWritten) {
  files_.addFile("one.txt", "fault:half");
  EXPECT_EQ(write({file("one.prn", {"one.txt"})}), 1);
  EXPECT_EQ(files_.contents("one.prn"), "half]");
  EXPECT_EQ(errors_, "zelvant: one.txt: 除數為 0\n");
}

TEST_F(OutputsTest, ADeviceIsWrittenAsItIs) {
  files_.addFile("a.txt", "A");
  files_.addFile("b.txt", "B");
  files_.addDevice("/dev/null");
  EXPECT_EQ(write({PlannedOutput{PlannedOutput::To::device, "/dev/null", {"a.txt", "b.txt"}}}), 0);
  EXPECT_EQ(files_.deviceBytes, "[AB]");
  EXPECT_FALSE(files_.exists("/dev/null"));
}

// Where -o puts the outputs of one or two data files, for a subcommand whose
// outputs go beside the data by default and may not share a file (like
// report) and one that writes to standard output (like text).
TEST(PlanOutputs, TheRuleOfMinusO) {
  OutputRule beside;
  beside.besideDataByDefault = true;
  beside.severalIntoOneFile = "several into one file";
  beside.fileName = [](const std::string& name) { return name + ".out"; };
  OutputRule stream;
  stream.fileName = beside.fileName;
  using To = PlannedOutput::To;
  struct Case {
    const OutputRule* rule;
    std::string option;
    std::vector<std::string> data;
    std::vector<PlannedOutput> planned;
    std::string problem;
  };
  const std::vector<std::string> two = {"d/a.txt", "b.txt"};
  const Case cases[] = {
      {&beside,
       "",
       two,
       {{To::file, "d/a.txt.out", {"d/a.txt"}}, {To::file, "b.txt.out", {"b.txt"}}},
       ""},
      {&beside, "-", two, {{To::standardOutput, "", two}}, ""},
      {&beside,
       "no-such-dir/",
       two,
       {{To::file, "no-such-dir/a.txt.out", {"d/a.txt"}},
        {To::file, "no-such-dir/b.txt.out", {"b.txt"}}},
       ""},
      {&beside, "one.x", {"b.txt"}, {{To::file, "one.x", {"b.txt"}}}, ""},
      {&beside, "one.x", two, {}, "several into one file"},
      {&stream, "", two, {{To::standardOutput, "", two}}, ""},
      {&stream, "one.x", two, {{To::file, "one.x", two}}, ""},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
#ifdef _WIN32
  // The system's own separator, and a drive's current directory.
  all.push_back({&beside,
                 "",
                 {"d\\a.txt", "C:b.txt"},
                 {{To::file, "d\\a.txt.out", {"d\\a.txt"}}, {To::file, "C:b.txt.out", {"C:b.txt"}}},
                 ""});
  all.push_back({&beside,
                 "no-such-dir\\",
                 {"d\\a.txt"},
                 {{To::file, "no-such-dir\\a.txt.out", {"d\\a.txt"}}},
                 ""});
#endif
  for (const Case& c : all) {
    std::string problem;
    const std::vector<PlannedOutput> planned = planOutputs(*c.rule, c.data, c.option, &problem);
    EXPECT_EQ(problem, c.problem) << c.option;
    ASSERT_EQ(planned.size(), c.planned.size()) << c.option;
    for (std::size_t i = 0; i < planned.size(); ++i) {
      EXPECT_EQ(planned[i].to, c.planned[i].to) << c.option << " " << i;
      EXPECT_EQ(planned[i].path, c.planned[i].path) << c.option << " " << i;
      EXPECT_EQ(planned[i].inputs, c.planned[i].inputs) << c.option << " " << i;
    }
  }
}

TEST(TerminalSafe, NamesReachTheTerminalAsTextThatCannotActOnIt) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string given;
    std::string shown;
  };
  const Case cases[] = {
      {"data/study 1.txt", "data/study 1.txt"},
      {"研究一.txt", "研究一.txt"},
      {"nosuch\x1b]0;PWN\a", "nosuch" + r + "]0;PWN" + r},
      {"a\tb\nc\rd\x7f", "a" + r + "b" + r + "c" + r + "d" + r},
      {"c1\xC2\x9B"
       "31m",
       "c1" + r + "31m"},  // U+009B, the C1 control sequence introducer
      {"big5 \xAC\xE3.txt", "big5 " + r + r + ".txt"},  // bytes of another encoding
      {"cut \xE7\xA0", "cut " + r + r},
      {"overlong \xC0\xAF", "overlong " + r + r},
  };
  for (const Case& c : cases) EXPECT_EQ(terminalSafe(c.given), c.shown) << c.given;
}

// The messages in the terminal's encoding, the progress line cleared before
// each.
TEST(Messages, LinesInTheTerminalsEncodingAfterTheProgressLine) {
  std::string written;
  Messages big5(
      ConsoleEncoding::big5, [&](std::string_view b) { written += b; }, true);
  big5.about("a\x1b.txt", "檔案找不到");
  EXPECT_EQ(written, "zelvant: a?.txt: \xC0\xC9\xAE\xD7\xA7\xE4\xA4\xA3\xA8\xEC\n");
  written.clear();
  {
    Progress progress(big5, 2, 0.0);
    progress.starting(0, "s\x07.txt");
    big5.line("x");
  }
  EXPECT_EQ(written, "\r\x1b[Kzelvant: 1/2 s?.txt\r\x1b[Kzelvant: x\n\r\x1b[K");
}

}  // namespace
}  // namespace zelvant
