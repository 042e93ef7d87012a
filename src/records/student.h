// The one record the grade book keeps: a student's C-language score.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

// A name holds 1 to 31 bytes of GBK without whitespace or NUL, as the files
// have always allowed. A UTF-8 grade book holds the same names in up to
// twice the bytes (records/file_encoding.h), so the field has room for 62
// and its terminating zero.
inline constexpr std::size_t kMaxNameBytes = 31;
inline constexpr std::size_t kMaxNameFileBytes = 2 * kMaxNameBytes;
inline constexpr std::size_t kNameCapacity = 64;
static_assert(kMaxNameFileBytes < kNameCapacity);

struct student {
  // Where the name's field keeps the room left after the name.
  static constexpr std::size_t kRoomAt = kNameCapacity - 1;

  std::int32_t num = 0;
  // The name and its terminating zero. The last byte holds the room left
  // after the name, which is that zero when the name is full, so the size
  // is known without a search.
  std::array<char, kNameCapacity> name = empty_name();
  float score = 0;
  std::int32_t time = 0;

  std::size_t name_size() const { return kRoomAt - static_cast<unsigned char>(name[kRoomAt]); }
  std::string_view name_view() const { return {name.data(), name_size()}; }
  // The caller has checked that `n` fits and holds no NUL.
  void set_name(std::string_view n) {
    name[kRoomAt] = static_cast<char>(kRoomAt - n.size());
    std::memcpy(name.data(), n.data(), n.size());
    name[n.size()] = '\0';
  }
  // The same for the first `n` bytes at `p`, where kNameCapacity bytes are
  // readable: one fixed-size copy.
  void set_name_from(const char* p, std::size_t n) {
    std::memcpy(name.data(), p, kNameCapacity);
    name[kRoomAt] = static_cast<char>(kRoomAt - n);
    name[n] = '\0';
  }

 private:
  static constexpr std::array<char, kNameCapacity> empty_name() {
    std::array<char, kNameCapacity> n{};
    n[kRoomAt] = static_cast<char>(kRoomAt);
    return n;
  }
};

// The grade book and its modified copy, in the current directory.
inline constexpr const char* kOutTxt = "out.txt";
inline constexpr const char* kOutDat = "out.dat";
