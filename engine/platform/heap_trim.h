// Hands the C library's free heap pages back to the system. A software GL driver's shader
// compiler and a stage's build allocate megabytes and free them again; glibc keeps the freed
// pages resident (below the top of each heap, and in the driver threads' arenas) until asked.
#pragma once

#include <cstdint>

namespace engine {

// Returns how much the process's resident memory shrank, in bytes (0 where the C library has no
// such call, or when other threads grew it meanwhile). Costs a walk over the heap: call it after
// work that freed a lot, not every frame.
int64_t ReturnFreedHeap();

}  // namespace engine
