// The one record the grade book keeps: a student's C-language score.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

// A name holds 1 to 31 bytes without whitespace or NUL, stored with its
// terminating zero in 32 bytes as the files have always allowed.
inline constexpr std::size_t kNameCapacity = 32;
inline constexpr std::size_t kMaxNameBytes = kNameCapacity - 1;

struct student {
  std::int32_t num = 0;
  // The name and its terminating zero. The last byte holds the room left
  // after the name, which is that zero when the name is full, so the size
  // is known without a search.
  std::array<char, kNameCapacity> name = {
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<char>(kMaxNameBytes)};
  float score = 0;
  std::int32_t time = 0;

  std::size_t name_size() const {
    return kMaxNameBytes - static_cast<unsigned char>(name[kMaxNameBytes]);
  }
  std::string_view name_view() const { return {name.data(), name_size()}; }
  // The caller has checked that `n` fits and holds no NUL.
  void set_name(std::string_view n) {
    name[kMaxNameBytes] = static_cast<char>(kMaxNameBytes - n.size());
    std::memcpy(name.data(), n.data(), n.size());
    name[n.size()] = '\0';
  }
  // The same for the first `n` bytes at `p`, where kNameCapacity bytes are
  // readable: one fixed-size copy.
  void set_name_from(const char* p, std::size_t n) {
    std::memcpy(name.data(), p, kNameCapacity);
    name[kMaxNameBytes] = static_cast<char>(kMaxNameBytes - n);
    name[n] = '\0';
  }
};

// The grade book and its modified copy, in the current directory.
inline constexpr const char* kOutTxt = "out.txt";
inline constexpr const char* kOutDat = "out.dat";
