// Exhaustive check of the number text and the report field: every float bit
// pattern of a range, both signs, against the plain reading of the exact
// decimal expansion (tests/support/number_text_reference.h), and the value the
// field stores back against the rounding written with std::floor.
//
//   number_text_exhaustive [--all] [--threads N] [--stride N]
//
// Without --all the range is that of the formatter's direct path, from the
// float below 1e-5 up to 2^64 (about 1.35 billion patterns with both signs);
// --all takes every finite float. --stride N checks every Nth pattern only (a
// quick sample, no proof). Prints the count of patterns checked and the first
// mismatches, and exits 1 when there is one. Runs for minutes on many cores,
// so it is not part of the unit tests.
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/number_formatter.h"
#include "tests/support/number_text_reference.h"

namespace {

struct Totals {
  std::atomic<std::uint64_t> checked{0};
  std::atomic<std::uint64_t> mismatches{0};
  std::mutex printing;
};

// Checks one value: its text (buffer form) and its field against the
// reference; prints the first few mismatches.
void check(float v, Totals& totals) {
  char text[zelvant::kNumberTextMaxLength];
  const int length = zelvant::writeNumberText(v, text);
  const std::string expected = zelvant::referenceNumberText(v);
  bool same = std::string_view(text, static_cast<std::size_t>(length)) == expected;

  float stored = v;
  char field[zelvant::kFieldWidth];
  std::string expectedField = "(overflow)";
  std::string gotField = "(overflow)";
  try {
    zelvant::formatNumber(stored, field);
    gotField.assign(field, zelvant::kFieldWidth);
  } catch (const zelvant::FieldOverflow&) {
  }
  const std::string reference = zelvant::referenceField(stored);
  if (!reference.empty()) expectedField = reference;
  same = same && gotField == expectedField;
  const auto expectedStored =
      static_cast<float>(std::floor(static_cast<double>(v) * 1000000.0 + 0.5) / 1000000.0);
  same =
      same && std::bit_cast<std::uint32_t>(stored) == std::bit_cast<std::uint32_t>(expectedStored);

  if (!same && totals.mismatches.fetch_add(1) < 20) {
    const std::lock_guard<std::mutex> lock(totals.printing);
    std::printf(
        "mismatch at bits %08x (%.9g): text \"%.*s\" expected \"%s\", field \"%s\" expected "
        "\"%s\", stored %08x expected %08x\n",
        std::bit_cast<std::uint32_t>(v), static_cast<double>(v), length, text, expected.c_str(),
        gotField.c_str(), expectedField.c_str(), std::bit_cast<std::uint32_t>(stored),
        std::bit_cast<std::uint32_t>(expectedStored));
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool all = false;
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::uint32_t stride = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--all") {
      all = true;
    } else if (argument == "--threads" && i + 1 < argc) {
      threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    } else if (argument == "--stride" && i + 1 < argc) {
      stride = static_cast<std::uint32_t>(std::max(1, std::atoi(argv[++i])));
    } else {
      std::fprintf(stderr, "usage: %s [--all] [--threads N] [--stride N]\n", argv[0]);
      return 2;
    }
  }

  // Positive patterns in order of value; the negative ones are their mirror.
  const std::uint32_t first = all ? 0u : std::bit_cast<std::uint32_t>(std::nextafter(1e-5f, 0.0f));
  const std::uint32_t last = all ? std::bit_cast<std::uint32_t>(std::numeric_limits<float>::max())
                                 : std::bit_cast<std::uint32_t>(18446744073709551616.0f);
  constexpr std::uint32_t kChunk = 1u << 16;

  Totals totals;
  std::atomic<std::uint64_t> next{first};
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (;;) {
        const std::uint64_t from = next.fetch_add(kChunk);
        if (from > last) return;
        const std::uint64_t to = std::min<std::uint64_t>(from + kChunk - 1, last);
        std::uint64_t count = 0;
        for (std::uint64_t bits = from + (stride - from % stride) % stride; bits <= to;
             bits += stride) {
          const auto v = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
          check(v, totals);
          check(-v, totals);
          ++count;
        }
        totals.checked.fetch_add(2 * count);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("range %s: bits %08x to %08x, both signs%s\n",
              all ? "every finite float" : "the direct path", first, last,
              stride > 1 ? ", a sample (--stride)" : "");
  std::printf("%llu patterns checked, %llu mismatches, %.0f s on %u threads\n",
              static_cast<unsigned long long>(totals.checked.load()),
              static_cast<unsigned long long>(totals.mismatches.load()), seconds, threads);
  return totals.mismatches.load() == 0 ? 0 : 1;
}
