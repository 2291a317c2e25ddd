// glibc's malloc_trim, measured by the resident size before and after.
#include "engine/platform/heap_trim.h"

#include <algorithm>
#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace engine {
namespace {

// Resident pages of this process, from /proc/self/statm (its second field); 0 when unreadable.
int64_t ResidentBytes() {
#if defined(__GLIBC__)
  std::FILE* file = std::fopen("/proc/self/statm", "r");
  if (!file) return 0;
  long long size = 0, resident = 0;
  int read = std::fscanf(file, "%lld %lld", &size, &resident);
  std::fclose(file);
  return read == 2 ? static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE) : 0;
#else
  return 0;
#endif
}

}  // namespace

int64_t ReturnFreedHeap() {
#if defined(__GLIBC__)
  int64_t before = ResidentBytes();
  malloc_trim(0);
  return std::max<int64_t>(0, before - ResidentBytes());
#else
  return 0;
#endif
}

}  // namespace engine
