#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zelvant {
namespace {

// The C library's allocator (a sanitizer's allocator stands in for it).
#if defined(__GLIBC__) && !defined(ZELVANT_SANITIZE)
TEST(KeepFreedMemory, ALargeBlockFreedStaysForTheNextOne) {
  keepFreedMemory();
  const std::size_t mapped = mallinfo2().hblkhd;
  constexpr std::size_t kBlock = std::size_t{64} << 20;  // beyond any mapping threshold
  char* block = static_cast<char*>(std::malloc(kBlock));
  ASSERT_NE(block, nullptr);
  std::memset(block, 1, kBlock);
  // Taken from the heap, not mapped on its own.
  EXPECT_EQ(mallinfo2().hblkhd, mapped);
  std::free(block);
  // Kept as free room of the heap instead of trimmed away.
  EXPECT_GE(mallinfo2().fordblks, kBlock);
  char* again = static_cast<char*>(std::malloc(kBlock));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again, block);  // the same pages once more
  std::free(again);
}
#endif

}  // namespace
}  // namespace zelvant
