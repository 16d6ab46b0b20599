/*
 * Reads files, cuts report bytes into lines and checks printed rows as fields of 11 characters.
 * expectPrintedRows picks a line by its index and passes it with its label's length to
 * expectFieldsNear. Mismatches are reported through GoogleTest, so a failed check does not throw
 * to the caller.
 */
#include "tests/support/report_checks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace zelvant::testing {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return "";
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string sourceFile(const std::string& relativePath) {
  return readFile(std::string(ZELVANT_SOURCE_DIR) + "/" + relativePath);
}

std::vector<std::string> splitReportLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // "a\r\nb" gives "a" and "b<no line end>"; "a\r\n" gives only "a", as start then equals the
  // size.
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string_view::npos;
       start = end + 2) {
    lines.emplace_back(bytes.substr(start, end - start));
  }
  if (start < bytes.size()) lines.push_back(unfinished(bytes.substr(start)));
  return lines;
}

std::string unfinished(std::string_view line) {
  return std::string(line) + std::string(kNoLineEnd);
}

void expectFieldsNear(const std::string& line, std::size_t labelWidth,
                      const std::vector<double>& expected) {
  ASSERT_GE(line.size(), labelWidth) << line;
  // A label of 9 bytes with two values needs 9 + 2 * 11 = 31 bytes. A failed assertion leaves only
  // this function, so expectPrintedRows still goes on to its next row.
  ASSERT_EQ((line.size() - labelWidth) % 11, 0u) << "not a row of fields: " << line;
  ASSERT_EQ((line.size() - labelWidth) / 11, expected.size()) << line;
  for (std::size_t j = 0; j < expected.size(); ++j) {
    const std::string field = line.substr(labelWidth + j * 11, 11);
    EXPECT_NEAR(std::stod(field), expected[j], 0.000051) << "field " << j << " of " << line;
  }
}

void expectPrintedRows(const std::vector<std::string>& lines, const std::vector<PrintedRow>& rows) {
  for (const PrintedRow& row : rows) {
    // An index past the end stops the whole check, leaving the later rows unchecked.
    ASSERT_LT(row.line, lines.size());
    const std::string& line = lines[row.line];
    EXPECT_EQ(line.substr(0, row.label.size()), row.label) << "line " << row.line;
    expectFieldsNear(line, row.label.size(), row.values);
  }
}

RunTimeError faultOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const RunTimeFault& fault) {
    return fault.error;
  }
  ADD_FAILURE() << "the work did not end with a run-time fault";
  // Reached only after the failure is recorded; the value merely completes the return.
  return RunTimeError::pathOrFileAccess;
}

}  // namespace zelvant::testing
