// How the program's allocator treats the memory it frees.
#ifndef ZELVANT_PLATFORM_MEMORY_H_
#define ZELVANT_PLATFORM_MEMORY_H_

namespace zelvant {

// Memory freed from now on is kept for the allocations that follow instead
// of being handed back to the system. A run that frees a vector the size of
// its table and then asks for another (the analysis does so many times)
// reuses the pages it has; handed back and asked for again, every page would
// be new and filled by the system once more. The peak of the memory held
// stays what the run needs at once.
void keepFreedMemory();

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_MEMORY_H_
