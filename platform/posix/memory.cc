#include "platform/memory.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zelvant {

void keepFreedMemory() {
#if defined(__GLIBC__)
  // Large blocks from the heap rather than from mappings of their own (each
  // unmapped when freed), and the heap's top never trimmed.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1);
#endif
}

}  // namespace zelvant
