#include "platform/memory.h"

namespace zelvant {

// The C runtime's heap keeps what is freed for the next allocations itself.
void keepFreedMemory() {}

}  // namespace zelvant
