// The legacy report inside the zelvant command when the float engine ends a
// run of its own (a selector out of its range: a programming error that no
// input causes, so the end is thrown here by the report's output): a fault
// with its message, never an escaped exception.
#include "command/legacy_analysis.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/run_time_error.h"
#include "platform/file_system.h"

namespace zelvant {
namespace {

// An output that ends the run once, at the append that would take it past
// `endAfter` bytes; it takes everything before and after.
class EndingOutput final : public OutputFile {
 public:
  EndingOutput(std::string& bytes, std::size_t endAfter) : bytes_(bytes), endAfter_(endAfter) {}
  bool append(std::string_view bytes) override {
    if (!ended_ && bytes_.size() + bytes.size() > endAfter_) {
      ended_ = true;
      throw ProgramEnd{1};
    }
    bytes_ += bytes;
    return true;
  }
  bool commit() override { return true; }
  void abandon() override {}

 private:
  std::string& bytes_;
  std::size_t endAfter_;
  bool ended_ = false;
};

TEST(LegacyReport, ARunTheEngineEndsIsAFaultWithItsMessage) {
  const std::string dataFile = std::string(ZELVANT_SOURCE_DIR) + "/examples/two-studies.txt";
  std::unique_ptr<FileSystem> files = makeSystemFileSystem();
  std::string said;
  Messages messages(
      ConsoleEncoding::utf8, [&](std::string_view bytes) { said += bytes; }, false);
  CommandSession session(messages, *files);
  for (const std::size_t endAfter : {std::size_t{0}, std::size_t{2000}}) {
    said.clear();
    std::optional<LoadedStudies> studies = loadStudies(session, LegacyAnalysisOptions{}, dataFile);
    ASSERT_TRUE(studies.has_value()) << said;
    std::string written;
    Report report(std::make_unique<EndingOutput>(written, endAfter));
    const std::optional<ExportFault> fault = writeLegacyReport(*studies, report);
    ASSERT_TRUE(fault.has_value()) << endAfter;
    EXPECT_EQ(fault->message, "程式內部錯誤,報表未完成");
    EXPECT_LE(written.size(), endAfter);
    tellFault(session, dataFile, *fault);
    EXPECT_EQ(said.substr(0, said.find('\n') + 1),
              "zelvant: " + dataFile + ": 程式內部錯誤,報表未完成\n");
    // The analysis's speaker outlives the load: the engine's own end beeps
    // it before it throws.
    EXPECT_THROW(selectorFault(*studies->analysis, 3), ProgramEnd);
  }
}

}  // namespace
}  // namespace zelvant
