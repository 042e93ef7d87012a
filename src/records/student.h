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
  std::array<char, kNameCapacity> name = {};
  float score = 0;
  std::int32_t time = 0;

  std::string_view name_view() const { return {name.data(), std::strlen(name.data())}; }
  // The caller has checked that `n` fits and holds no NUL.
  void set_name(std::string_view n) {
    std::memcpy(name.data(), n.data(), n.size());
    name[n.size()] = '\0';
  }
};

// The grade book and its modified copy, in the current directory.
inline constexpr const char* kOutTxt = "out.txt";
inline constexpr const char* kOutDat = "out.dat";
