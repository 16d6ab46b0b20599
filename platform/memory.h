// How the program's allocator treats the memory it frees.
#ifndef ZELVANT_PLATFORM_MEMORY_H_
#define ZELVANT_PLATFORM_MEMORY_H_

namespace zelvant {

// Memory freed from now on is kept for the allocations that follow instead
// of being handed back to the system. A run that frees a vector the size of
// its table and then asks for another (the analysis does so many times)
// reuses the pages it has; handed back and asked for again, every page would
// be new and filled by the system once more. A block freed is no longer
// handed back even when it is large, so a run that grows one string by
// doubling keeps each block it outgrew: such a run's peak rises (it is not
// for one).
void keepFreedMemory();

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_MEMORY_H_
