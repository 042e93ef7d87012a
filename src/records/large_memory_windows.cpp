// Large memory on Windows: VirtualAlloc, which commits pages as they are
// first touched. Huge pages need a privilege users do not have, so none.
#include <windows.h>

#include <new>

#include "records/large_memory.h"

void* allocate_large(std::size_t bytes) {
  void* p = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void free_large(void* p, std::size_t) { ::VirtualFree(p, 0, MEM_RELEASE); }
