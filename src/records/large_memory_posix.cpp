// Large blocks on POSIX: anonymous mappings aligned to 2 MiB, which Linux
// backs with transparent huge pages when asked to.
#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "records/large_memory.h"

void* allocate_large_block(bool huge) {
  // Twice the size, then the unaligned ends given back.
  std::size_t size = 2 * kLargeBlockBytes;
  void* map = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) throw std::bad_alloc();
  auto start = reinterpret_cast<std::uintptr_t>(map);
  std::uintptr_t aligned = (start + kLargeBlockBytes - 1) & ~(kLargeBlockBytes - 1);
  if (aligned > start) ::munmap(map, aligned - start);
  std::uintptr_t end = start + size;
  if (end > aligned + kLargeBlockBytes) {
    ::munmap(reinterpret_cast<void*>(aligned + kLargeBlockBytes), end - aligned - kLargeBlockBytes);
  }
  void* p = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  if (huge) ::madvise(p, kLargeBlockBytes, MADV_HUGEPAGE);
#else
  (void)huge;
#endif
  return p;
}

void free_large_block(void* p) { ::munmap(p, kLargeBlockBytes); }
