// out.txt's text as the record readers take it: the file's bytes as they
// are, or, in a UTF-16 grade book, decoded to UTF-8 on the way in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "records/utf16_text.h"

// A 64-bit hash of a stream of bytes, the same however the stream is cut
// into pieces: a later pass over a file tells by it that it read the same
// bytes as the first. Four independent lanes of a multiply-rotate mix, so
// that it keeps up with reading.
class StreamHash {
 public:
  void add(const char* p, std::size_t n);
  // Of every byte added so far.
  std::uint64_t value() const;

 private:
  void mix(const char* p);
  std::uint64_t lane_[4] = {1, 2, 3, 4};
  std::uint64_t bytes_ = 0;
  char tail_[32] = {};  // bytes_ % 32 of them wait for a whole block
};

class TextInput {
 public:
  // With `hashed`, hash() is kept.
  TextInput(InputFile file, bool hashed) : file_(std::move(file)), hashed_(hashed) {}

  // As InputFile::read: up to `n` bytes of text into `buf` (when decoding,
  // `n` is at least 64), 0 at the end of the file or on a read error (then
  // failed() says so).
  std::size_t read(char* buf, std::size_t n);
  bool failed() const { return file_.failed(); }

  // Once the file's `form` is known from the bytes `read` so far: when it
  // is UTF-16, takes them back and returns true, and from then on the text
  // is the UTF-8 of the file's UTF-16 after its mark, from the start.
  bool read_again_if_utf16(std::string_view read, const FileForm& form);

  // Back to the file's start, as it was opened (InputFile::rewind), its
  // bytes read as they were before the encoding was known; false when it
  // cannot be read again.
  bool rewind();
  // Of the file's bytes read since it was opened or rewound.
  std::uint64_t hash() const { return hash_.value(); }

 private:
  // InputFile::read, hashing what it reads.
  std::size_t read_file(char* buf, std::size_t n);

  InputFile file_;
  std::optional<Utf16Decoder> decoder_;
  std::string raw_;  // the UTF-16 bytes not decoded yet, from raw_pos_
  std::size_t raw_pos_ = 0;
  bool ended_ = false;
  bool hashed_;
  StreamHash hash_;
};
