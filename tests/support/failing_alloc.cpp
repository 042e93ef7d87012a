// A stand-in for malloc(3), preloaded into the program to play memory that
// runs out: once GRADEBOOK_FAIL_ALLOC_ABOVE is set, a request of more than
// that many bytes fails with ENOMEM, so that operator new throws. Smaller
// requests are served as usual: the program starts, and the operation
// meets the failure at its first large block.
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" void* __libc_malloc(std::size_t n);

extern "C" void* malloc(std::size_t n) {
  // Read once: getenv itself asks for no memory.
  static const char* above = std::getenv("GRADEBOOK_FAIL_ALLOC_ABOVE");
  if (above != nullptr && n > std::strtoull(above, nullptr, 10)) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(n);
}
