// Room for a whole grade book and its index straight from the system, on
// huge pages where the system has them: a page fault per 2 MiB instead of
// per 4 KiB is what makes loading a million records quick. The pages are
// untouched until used, so room asked for but not used costs nothing.
#pragma once

#include <cstddef>
#include <utility>

// The platform's side: `bytes` (a multiple of kLargePage) not yet touched;
// throws std::bad_alloc when there is no memory.
inline constexpr std::size_t kLargePage = std::size_t{1} << 21;
void* allocate_large(std::size_t bytes);
void free_large(void* p, std::size_t bytes);

class LargeMemory {
 public:
  LargeMemory() = default;
  // At least `bytes`, in whole huge pages.
  explicit LargeMemory(std::size_t bytes)
      : size_((bytes + kLargePage - 1) / kLargePage * kLargePage),
        p_(static_cast<char*>(allocate_large(size_))) {}
  LargeMemory(LargeMemory&& other) noexcept
      : size_(std::exchange(other.size_, 0)), p_(std::exchange(other.p_, nullptr)) {}
  LargeMemory& operator=(LargeMemory&& other) noexcept {
    std::swap(size_, other.size_);
    std::swap(p_, other.p_);
    return *this;
  }
  ~LargeMemory() {
    if (p_ != nullptr) free_large(p_, size_);
  }

  char* data() const { return p_; }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_ = 0;
  char* p_ = nullptr;
};
