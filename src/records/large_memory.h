// Room for the record list straight from the system, on huge pages where
// the system has them: a page fault per 2 MiB instead of per 4 KiB is what
// makes loading a million records quick.
#pragma once

#include <cstddef>

// The size of one block: a huge page.
inline constexpr std::size_t kLargeBlockBytes = std::size_t{1} << 21;

// A block of kLargeBlockBytes, not yet touched; `huge` asks for huge
// pages. Throws std::bad_alloc when there is no memory.
void* allocate_large_block(bool huge);
void free_large_block(void* p);
