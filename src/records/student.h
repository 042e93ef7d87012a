// The one record the grade book keeps: a student's C-language score.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

// A name holds 1 to 31 bytes of GBK without whitespace or NUL, as the
// files have always allowed; in a UTF-8 grade book the same names take up
// to 62 bytes (records/file_encoding.h).
inline constexpr std::size_t kMaxNameBytes = 31;
inline constexpr std::size_t kMaxNameFileBytes = 2 * kMaxNameBytes;
// The bytes a name of up to 31 is copied in, in one fixed-size piece.
inline constexpr std::size_t kNameCapacity = kMaxNameBytes + 1;

struct student {
  std::int32_t num = 0;
  // The name, its terminating zero, and room for a fixed-size copy.
  std::array<char, kMaxNameFileBytes + 2> name{};
  float score = 0;
  std::int32_t time = 0;
  std::uint8_t name_length = 0;

  std::size_t name_size() const { return name_length; }
  std::string_view name_view() const { return {name.data(), name_length}; }
  // The caller has checked that `n` fits a file's name and holds no NUL.
  void set_name(std::string_view n) {
    std::memcpy(name.data(), n.data(), n.size());
    name[n.size()] = '\0';
    name_length = static_cast<std::uint8_t>(n.size());
  }
  // The same for the first `n` (at most 31) bytes at `p`, where
  // kNameCapacity bytes are readable: one fixed-size copy.
  void set_name_from(const char* p, std::size_t n) {
    std::memcpy(name.data(), p, kNameCapacity);
    name[n] = '\0';
    name_length = static_cast<std::uint8_t>(n);
  }
};
static_assert(kMaxNameFileBytes + 2 >= kNameCapacity);

// The grade book and its modified copy, in the current directory.
inline constexpr const char* kOutTxt = "out.txt";
inline constexpr const char* kOutDat = "out.dat";
