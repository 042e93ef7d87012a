// The one record the grade book keeps: a student's C-language score.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

// A name holds 1 to 31 bytes of GBK without whitespace or NUL, stored with
// its terminating zero in 32 bytes as the files have always allowed. In a
// UTF-8 grade book the same names take up to 62 bytes (records/
// file_encoding.h); one of more than 31 is rare, and room for it in every
// record would double the record list, so such a name is not copied into
// the record but referred to where it lies.
inline constexpr std::size_t kNameCapacity = 32;
inline constexpr std::size_t kMaxNameBytes = kNameCapacity - 1;
inline constexpr std::size_t kMaxNameFileBytes = 2 * kMaxNameBytes;

struct student {
  std::int32_t num = 0;
  // The name and its terminating zero. The last byte holds the room left
  // after the name, which is that zero when the name is full, so the size
  // is known without a search. For a name held elsewhere it is kElsewhere,
  // and the field starts with a pointer to the name and its size.
  std::array<char, kNameCapacity> name = {
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<char>(kMaxNameBytes)};
  float score = 0;
  std::int32_t time = 0;

  // Whether the name's bytes are in the record itself (always, for a name
  // of up to 31 bytes).
  bool name_held() const { return static_cast<unsigned char>(name[kMaxNameBytes]) != kElsewhere; }
  std::size_t name_size() const {
    if (name_held()) return kMaxNameBytes - static_cast<unsigned char>(name[kMaxNameBytes]);
    return static_cast<unsigned char>(name[sizeof(const char*)]);
  }
  std::string_view name_view() const {
    if (name_held()) return {name.data(), name_size()};
    const char* at;
    std::memcpy(&at, name.data(), sizeof at);
    return {at, name_size()};
  }
  // The caller has checked that `n` fits a file's name and holds no NUL.
  // A name of more than 31 bytes is not copied: the record refers to the
  // bytes of `n`, which must stay for as long as the record is used.
  void set_name(std::string_view n) {
    if (n.size() > kMaxNameBytes) {
      const char* at = n.data();
      std::memcpy(name.data(), &at, sizeof at);
      name[sizeof at] = static_cast<char>(n.size());
      name[kMaxNameBytes] = static_cast<char>(kElsewhere);
      return;
    }
    name[kMaxNameBytes] = static_cast<char>(kMaxNameBytes - n.size());
    std::memcpy(name.data(), n.data(), n.size());
    name[n.size()] = '\0';
  }
  // The same for the first `n` (at most 31) bytes at `p`, where
  // kNameCapacity bytes are readable: one fixed-size copy.
  void set_name_from(const char* p, std::size_t n) {
    std::memcpy(name.data(), p, kNameCapacity);
    name[kMaxNameBytes] = static_cast<char>(kMaxNameBytes - n);
    name[n] = '\0';
  }

 private:
  static constexpr unsigned char kElsewhere = 0xFF;
  static_assert(kMaxNameBytes < kElsewhere && kMaxNameFileBytes <= 0xFF);
};

// The grade book and its modified copy, in the current directory.
inline constexpr const char* kOutTxt = "out.txt";
inline constexpr const char* kOutDat = "out.dat";
