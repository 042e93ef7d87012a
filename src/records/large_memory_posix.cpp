// Large memory on POSIX: anonymous mappings aligned to 2 MiB, which Linux
// backs with transparent huge pages when asked to.
#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "records/large_memory.h"

void* allocate_large(std::size_t bytes) {
  // A huge page more, then the unaligned ends given back.
  std::size_t size = bytes + kLargePage;
  void* map = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) throw std::bad_alloc();
  auto start = reinterpret_cast<std::uintptr_t>(map);
  std::uintptr_t aligned = (start + kLargePage - 1) & ~(kLargePage - 1);
  if (aligned > start) ::munmap(map, aligned - start);
  std::uintptr_t end = start + size;
  if (end > aligned + bytes)
    ::munmap(reinterpret_cast<void*>(aligned + bytes), end - aligned - bytes);
  void* p = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  // A small grade book keeps to small pages: a huge one costs its zeroing.
  if (bytes > kLargePage) ::madvise(p, bytes, MADV_HUGEPAGE);
#endif
  return p;
}

void free_large(void* p, std::size_t bytes) { ::munmap(p, bytes); }
