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

class TextInput {
 public:
  explicit TextInput(InputFile file) : file_(std::move(file)) {}

  // As InputFile::read: up to `n` bytes of text into `buf` (when decoding,
  // `n` is at least 64), 0 at the end of the file or on a read error (then
  // failed() says so).
  std::size_t read(char* buf, std::size_t n);
  bool failed() const { return file_.failed(); }
  std::uint64_t size() const { return file_.size(); }

  // Once the file's `form` is known from the bytes `read` so far: when it
  // is UTF-16, takes them back and returns true, and from then on the text
  // is the UTF-8 of the file's UTF-16 after its mark, from the start.
  bool read_again_if_utf16(std::string_view read, const FileForm& form);

 private:
  InputFile file_;
  std::optional<Utf16Decoder> decoder_;
  std::string raw_;  // the UTF-16 bytes not decoded yet, from raw_pos_
  std::size_t raw_pos_ = 0;
  bool ended_ = false;
};
