// The floor that a whole run of zelvant2 is measured against: a program that
// merely parses the same data file and writes as many report fields.
//
//   report_floor DATA.TXT
//
// It reads the whole file, splits it into items at commas and line ends,
// reads each item as a float, and writes the 11-character fields of a report
// of that many studies (61 per study and 150 more) into DATA.TXT.floor in one
// write: each field is a cell of the table, cycling through its six columns,
// rounded to six decimals and written with integer digit arithmetic (no
// statistic, no exact decimal expansion, no screen). tools/bench.sh runs it
// beside zelvant2 with hyperfine.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kFieldsPerStudy = 61;
constexpr int kFixedFields = 150;

bool readFile(const char* path, std::string& data) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char chunk[1 << 16];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) data.append(chunk, n);
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

// Writes v rounded to six decimals, right-aligned in 11 characters, with the
// decimals' trailing zeros and a leading zero dropped (.5, -2.25, 120), at
// out[0..11).
void writeField(float v, char* out) {
  const auto scaled = static_cast<std::int64_t>(std::floor(static_cast<double>(v) * 1e6 + 0.5));
  const auto magnitude = static_cast<std::uint64_t>(scaled < 0 ? -scaled : scaled);
  std::uint64_t whole = magnitude / 1000000;
  auto fraction = static_cast<std::uint32_t>(magnitude % 1000000);
  std::memset(out, ' ', 11);
  char* p = out + 11;
  if (fraction != 0) {
    int decimals = 6;
    while (fraction % 10 == 0) {
      fraction /= 10;
      --decimals;
    }
    for (int i = 0; i < decimals; ++i) {
      *--p = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    *--p = '.';
  }
  if (whole > 0 || p == out + 11) {
    do {
      *--p = static_cast<char>('0' + whole % 10);
      whole /= 10;
    } while (whole > 0 && p > out + 1);
  }
  if (scaled < 0) *--p = '-';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATA.TXT\n", argv[0]);
    return 2;
  }
  std::string data;
  if (!readFile(argv[1], data)) {
    std::perror(argv[1]);
    return 1;
  }

  // Items at commas and line ends; a line is one study of six items.
  std::vector<float> cells;
  const char* p = data.data();
  const char* const end = p + data.size();
  int lines = 0;
  while (p < end) {
    float value = 0.0f;
    const auto result = std::from_chars(p, end, value);
    if (result.ec != std::errc()) {
      std::fprintf(stderr, "%s: not a number at byte %td\n", argv[1], p - data.data());
      return 1;
    }
    cells.push_back(value);
    p = result.ptr;
    if (p < end && *p == ',') {
      ++p;
      continue;
    }
    ++lines;
    while (p < end && (*p == '\r' || *p == '\n')) ++p;
  }
  if (lines == 0 || cells.size() % static_cast<std::size_t>(lines) != 0) {
    std::fprintf(stderr, "%s: records of unequal length\n", argv[1]);
    return 1;
  }
  const std::size_t width = cells.size() / static_cast<std::size_t>(lines);

  const std::size_t fields =
      static_cast<std::size_t>(kFieldsPerStudy) * static_cast<std::size_t>(lines) + kFixedFields;
  std::string out(fields * 11 + static_cast<std::size_t>(lines + kFixedFields / 10) * 2, ' ');
  char* o = out.data();
  for (int i = 0; i < lines; ++i) {  // one line per study
    const float* row = cells.data() + static_cast<std::size_t>(i) * width;
    for (int j = 0; j < kFieldsPerStudy; ++j, o += 11) {
      writeField(row[static_cast<std::size_t>(j) % width], o);
    }
    *o++ = '\r';
    *o++ = '\n';
  }
  for (int j = 0; j < kFixedFields; ++j, o += 11) {  // the totals, ten to a line
    writeField(cells[static_cast<std::size_t>(j) % cells.size()], o);
    if (j % 10 == 9) {
      o[11] = '\r';
      o[12] = '\n';
      o += 2;
    }
  }

  const std::string name = std::string(argv[1]) + ".floor";
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr || std::fwrite(out.data(), 1, out.size(), file) != out.size() ||
      std::fclose(file) != 0) {
    std::perror(name.c_str());
    return 1;
  }
  return 0;
}
