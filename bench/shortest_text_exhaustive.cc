// Exhaustive check of the export's value text: for every one of the 2^32
// float bit patterns (both signs, zeros, subnormals, infinities and NaNs),
// writeShortestText writes what std::to_chars writes for the float without a
// format.
//
//   shortest_text_exhaustive [--threads N]
//
// Prints the count of patterns checked and the first mismatches, and exits 1
// when there is one. Runs for a minute or two on many cores, so it is not
// part of the unit tests.
#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "render/shortest_text.h"

int main(int argc, char** argv) {
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--threads" && i + 1 < argc) {
      threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    } else {
      std::fprintf(stderr, "usage: %s [--threads N]\n", argv[0]);
      return 2;
    }
  }
  constexpr std::uint64_t kPatterns = std::uint64_t{1} << 32;
  constexpr std::uint64_t kChunk = std::uint64_t{1} << 16;
  std::atomic<std::uint64_t> next{0};
  std::atomic<std::uint64_t> mismatches{0};
  std::mutex printing;
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      char mine[zelvant::kShortestTextRoom];
      char reference[64];
      for (;;) {
        const std::uint64_t from = next.fetch_add(kChunk);
        if (from >= kPatterns) return;
        for (std::uint64_t bits = from; bits < from + kChunk; ++bits) {
          const auto v = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
          const char* end = zelvant::writeShortestText(mine, v);
          const char* referenceEnd = std::to_chars(reference, reference + sizeof reference, v).ptr;
          const auto length = static_cast<std::size_t>(end - mine);
          if (length == static_cast<std::size_t>(referenceEnd - reference) &&
              std::memcmp(mine, reference, length) == 0)
            continue;
          if (mismatches.fetch_add(1) < 20) {
            const std::lock_guard<std::mutex> lock(printing);
            std::printf("mismatch at bits %08x: \"%.*s\", std::to_chars \"%.*s\"\n",
                        static_cast<unsigned>(bits), static_cast<int>(length), mine,
                        static_cast<int>(referenceEnd - reference), reference);
          }
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%llu patterns checked, %llu mismatches, %.0f s on %u threads\n",
              static_cast<unsigned long long>(kPatterns),
              static_cast<unsigned long long>(mismatches.load()), seconds, threads);
  return mismatches.load() == 0 ? 0 : 1;
}
