// For every single-precision bit pattern x: the bits of (float)log((double)x),
// (float)exp((double)x) and (float)sqrt((double)x), as the engine computes
// them, hashed per block of 2^24 patterns and printed one block a line. Built
// for Linux and for Windows, the two outputs must be the same.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kBlocks = 256;
constexpr std::uint64_t kOffset = 1469598103934665603ull;
constexpr std::uint64_t kPrime = 1099511628211ull;

std::uint32_t bitsOf(float value) {
  if (std::isnan(value)) return 0x7fc00000u;  // one NaN for all
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

void hashBlock(int block, std::uint64_t* hashes) {
  std::uint64_t log = kOffset;
  std::uint64_t exp = kOffset;
  std::uint64_t sqrt = kOffset;
  for (std::uint32_t i = 0; i < (1u << 24); ++i) {
    const std::uint32_t bits = (static_cast<std::uint32_t>(block) << 24) | i;
    float x = 0;
    std::memcpy(&x, &bits, sizeof x);
    const volatile double wide = static_cast<double>(x);
    log = (log ^ bitsOf(static_cast<float>(std::log(wide)))) * kPrime;
    exp = (exp ^ bitsOf(static_cast<float>(std::exp(wide)))) * kPrime;
    sqrt = (sqrt ^ bitsOf(static_cast<float>(std::sqrt(wide)))) * kPrime;
  }
  hashes[0] = log;
  hashes[1] = exp;
  hashes[2] = sqrt;
}

}  // namespace

int main() {
  std::vector<std::uint64_t> hashes(std::size_t{kBlocks} * 3);
  unsigned threads = std::thread::hardware_concurrency();
  if (threads == 0) threads = 4;
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&hashes, t, threads] {
      for (int block = static_cast<int>(t); block < kBlocks; block += static_cast<int>(threads)) {
        hashBlock(block, &hashes[static_cast<std::size_t>(block) * 3]);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (int block = 0; block < kBlocks; ++block) {
    const std::uint64_t* h = &hashes[static_cast<std::size_t>(block) * 3];
    std::printf("%02x log %016llx exp %016llx sqrt %016llx\n", block,
                static_cast<unsigned long long>(h[0]), static_cast<unsigned long long>(h[1]),
                static_cast<unsigned long long>(h[2]));
  }
  return 0;
}
