#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zelvant {
namespace {

// The C library's allocator (a sanitizer's allocator stands in for it).
#if defined(__GLIBC__) && !defined(ZELVANT_SANITIZE)
using Block = std::unique_ptr<char, decltype(&std::free)>;

Block allocate(std::size_t bytes) { return {static_cast<char*>(std::malloc(bytes)), &std::free}; }

TEST(KeepFreedMemory, ALargeBlockFreedStaysForTheNextOne) {
  keepFreedMemory();
  const std::size_t mapped = mallinfo2().hblkhd;
  constexpr std::size_t kBlock = std::size_t{64} << 20;  // beyond any mapping threshold
  {
    const Block block = allocate(kBlock);
    ASSERT_NE(block, nullptr);
    std::memset(block.get(), 1, kBlock);
    // Taken from the heap, not mapped on its own.
    EXPECT_EQ(mallinfo2().hblkhd, mapped);
  }
  // Kept as free room of the heap instead of trimmed away...
  EXPECT_GE(mallinfo2().fordblks, kBlock);
  const std::size_t heap = mallinfo2().arena;
  // ... and given to the next block: the heap does not grow for it.
  const Block again = allocate(kBlock);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(mallinfo2().arena, heap);
  EXPECT_EQ(mallinfo2().hblkhd, mapped);
}
#endif

}  // namespace
}  // namespace zelvant
