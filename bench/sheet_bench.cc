// Reading a review's table of 10^5 and 10^6 studies (study, yi, vi; about 30
// bytes a row), beside a floor that only splits the same bytes at commas and
// line ends and reads the two numbers of each row with fast_float, keeping
// nothing. The table read is the same work plus what the floor skips: the
// UTF-8 check, the copy the table owns, quoting and the cells kept flat; its
// numbers are then read from the cells as the analysis reads them.
//
//   build/bench/sheet_bench --benchmark_filter=Sheet
//
// The counters give the rows a second and the table's size beside the file's
// (the buffer, a view per cell and a line per row).
#include <benchmark/benchmark.h>
#include <fast_float/fast_float.h>

#include <cstdio>
#include <string>

#include "sheet/read.h"

namespace {

std::string reviewFile(std::size_t rows) {
  std::string text = "study,yi,vi\n";
  text.reserve(rows * 32 + 16);
  char line[96];
  std::uint64_t state = 12345;
  for (std::size_t i = 0; i < rows; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double yi = static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
    const double vi = 0.001 + static_cast<double>((state >> 20) & 0xFFFF) / 655360.0;
    const int n = std::snprintf(line, sizeof line, "Study %zu,%.6f,%.6f\n", i + 1, yi, vi);
    text.append(line, static_cast<std::size_t>(n));
  }
  return text;
}

const std::string& cachedFile(std::size_t rows) {
  static std::string small = reviewFile(100000);
  static std::string large = reviewFile(1000000);
  return rows == 100000 ? small : large;
}

void setCounters(benchmark::State& state, const std::string& file) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
  state.counters["rows/s"] = benchmark::Counter(
      static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

void BM_SheetReadAndParse(benchmark::State& state) {
  const std::string& file = cachedFile(static_cast<std::size_t>(state.range(0)));
  double sum = 0;
  std::size_t tableBytes = 0;
  for (auto _ : state) {
    const sheet::ReadResult result = sheet::readTable(file, "review.csv", {});
    if (!result.ok()) state.SkipWithError("read failed");
    const sheet::Table& table = result.table;
    for (std::size_t row = 0; row < table.rowCount(); ++row) {
      sum += sheet::parseNumber(table.cell(row, 1), table.decimal()).value_or(0);
      sum += sheet::parseNumber(table.cell(row, 2), table.decimal()).value_or(0);
    }
    tableBytes = file.size() + table.rowCount() * table.columnCount() * sizeof(std::uint64_t) +
                 table.rowCount() * sizeof(std::size_t);
    benchmark::DoNotOptimize(sum);
  }
  setCounters(state, file);
  state.counters["table/file"] = static_cast<double>(tableBytes) / static_cast<double>(file.size());
}
BENCHMARK(BM_SheetReadAndParse)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SheetReadOnly(benchmark::State& state) {
  const std::string& file = cachedFile(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const sheet::ReadResult result = sheet::readDelimited(file, {});
    benchmark::DoNotOptimize(result.table.rowCount());
  }
  setCounters(state, file);
}
BENCHMARK(BM_SheetReadOnly)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A caller that read the file into a string hands it over: no copy.
void BM_SheetReadInPlace(benchmark::State& state) {
  const std::string& file = cachedFile(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    std::string bytes = file;
    state.ResumeTiming();
    const sheet::ReadResult result = sheet::readDelimitedInPlace(std::move(bytes), {});
    benchmark::DoNotOptimize(result.table.rowCount());
  }
  setCounters(state, file);
}
BENCHMARK(BM_SheetReadInPlace)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The floor: split and read the numbers, nothing kept, no checks.
void BM_SheetFloor(benchmark::State& state) {
  const std::string& file = cachedFile(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const char* p = file.data();
    const char* const end = p + file.size();
    while (p != end && *p != '\n') ++p;  // the header
    double sum = 0;
    while (p != end) {
      ++p;
      while (p != end && *p != ',') ++p;  // the label
      if (p == end) break;
      for (int field = 0; field < 2 && p != end; ++field) {
        ++p;
        double value = 0;
        const auto parsed = fast_float::from_chars(p, end, value);
        sum += value;
        p = parsed.ptr;
      }
      while (p != end && *p != '\n') ++p;
    }
    benchmark::DoNotOptimize(sum);
  }
  setCounters(state, file);
}
BENCHMARK(BM_SheetFloor)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
