// Large blocks on Windows: VirtualAlloc, which commits pages as they are
// first touched. Huge pages need a privilege users do not have, so none.
#include <windows.h>

#include <new>

#include "records/large_memory.h"

void* allocate_large_block(bool) {
  void* p = ::VirtualAlloc(nullptr, kLargeBlockBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void free_large_block(void* p) { ::VirtualFree(p, 0, MEM_RELEASE); }
