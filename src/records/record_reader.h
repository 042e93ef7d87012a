// Reads the records of out.txt one after another, in large blocks, holding
// no more of the file than the records being read: up to the size the file
// had when opened (see InputFile), in the syntax of record_parse.h. Every
// byte of the file comes in here, into one block: the file's start decides
// its encoding, a byte-order mark is passed over, and a UTF-16 file's bytes
// are decoded to UTF-8 in the block as they come.
//
// A read error stops the reading as an unreadable record does: the
// records wholly read before it are used, and the record being read when
// it came (the next one, when it came after a whole record) is the
// unreadable one, since its bytes may go on past what was read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "records/file_encoding.h"
#include "records/stream_hash.h"
#include "records/student.h"
#include "text/byte_scan.h"
#include "text/utf16_text.h"

class RecordReader {
 public:
  // Records a reader's caller takes at a time: enough that a read costs
  // little per record, few enough that they stay in the cache.
  static constexpr std::size_t kBatch = 256;

  // nullopt when the file cannot be opened for reading (or is no regular
  // file). The file's encoding is decided here, from its start, before the
  // first record, and holds for the whole read; a byte-order mark is skipped,
  // and a UTF-16 file is read as its UTF-8.
  // With `hashed`, hash() tells later passes from the first (modify's
  // check); the other reads spare its cost.
  static std::optional<RecordReader> open(const char* path, bool hashed = false);
  // The same over a file opened already.
  static RecordReader over(InputFile file, bool hashed = false);

  // The encoding of the file and whether it has a byte-order mark.
  const FileForm& form() const { return form_; }

  // Reads the next records into `out`, up to `max` (at least 1) of them;
  // returns how many, 0 once the file ends or a record cannot be read. The
  // records view their tokens in the reader's block: valid until the next
  // read.
  std::size_t read(student* out, std::size_t max);
  // Reads every record left, keeping none: a check of the whole file, which
  // then has count() records (and hash()). False when an unreadable record
  // (or a read error) stopped it.
  bool read_through();
  // After read returned 0: whether a record that cannot be read in full
  // (or a read error) stopped it, rather than the end of the file.
  bool unreadable() const { return unreadable_; }
  // And whether that was a read error rather than the file's text.
  bool read_error() const { return read_error_; }

  // Records read so far.
  std::size_t count() const { return count_; }
  // With `hashed`: a hash of the file's bytes read so far, which with count() tells a
  // later pass that it read the same file as an earlier one.
  std::uint64_t hash() const { return hash_.value(); }
  // Starts reading again from the file's start (InputFile::rewind), as if
  // just opened; false, and nothing more read, when the file cannot be
  // read again.
  bool rewind();

  // Before the first read: the first pass notes where every few hundred
  // records end, with a hash of the text between, so that a later pass
  // that looks for a token (look_for) can pass over the stretches that
  // cannot hold a match without reading their records.
  void keep_marks() { marking_ = marks_.empty(); }
  // Right after rewind: this pass gives no record of a stretch whose text
  // does not hold `token` and, with `by_number`, whose every number is its
  // own text ("%d"), as the records of such a stretch cannot match. A
  // stretch whose text is not what the first pass read is read in full,
  // and so is every one after it. count() still counts every record.
  void look_for(std::string_view token, bool by_number);

 private:
  RecordReader(InputFile file, bool hashed) : file_(std::move(file)), hashed_(hashed) {}
  // Moves the unread bytes to the front and reads more; sets eof_ at the
  // end, and failed_ as well after a read error.
  void refill();
  // Reads the start of the file, decides its encoding and passes over its
  // mark.
  void start();
  // InputFile::read into `buf`, hashing what it reads; sets eof_ (and
  // failed_) when it reads nothing.
  std::size_t read_file(char* buf, std::size_t n);
  // The UTF-8 of a UTF-16 file's next bytes, decoded in the `n` bytes at
  // `buf`; 0 at the end of the file or on a read error.
  std::size_t read_utf16(char* buf, std::size_t n);
  // Turns each run of whitespace in the unread bytes into one space: a
  // record spread over a huge run of spaces then still fits in a few bytes.
  void squeeze_space();
  // The first pass's mark at the start of a read; the stretch from the
  // last one is hashed if its text is still in the block.
  void mark();
  // A later pass's step over the stretches that cannot hold a match.
  void pass_over();

  InputFile file_;
  bool hashed_;
  StreamHash hash_;
  // A UTF-16 file's decoding, from the code unit after its mark.
  std::optional<Utf16Decoder> utf16_;
  // Padded, so that the fast reader and a line that copies a record's
  // tokens in fixed-size pieces may read past the last record.
  byte_scan::PaddedBlock buf_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool eof_ = false;
  bool failed_ = false;
  bool stopped_ = false;
  bool unreadable_ = false;
  bool read_error_ = false;
  std::size_t count_ = 0;
  FileForm form_;

  // Where the text in the block starts, counted in the text of the file
  // from its start (negative while the block holds the file's start at its
  // end): the same in every pass, as long as no whitespace is squeezed.
  std::int64_t origin_ = 0;
  bool squeezed_ = false;  // in this pass
  // Where a record ends, after `count` records, in the first pass; and
  // what comes up to the next mark: its text's hash (when `closed`, which a
  // stretch squeezed or partly dropped is not), and whether every number in
  // it is its own text.
  struct Mark {
    std::int64_t at = 0;
    std::size_t count = 0;
    std::uint64_t hash = 0;
    bool closed = false;
    bool own_numbers = true;
  };
  std::vector<Mark> marks_;
  bool marking_ = false;
  bool looking_ = false;
  bool by_number_ = false;
  std::string token_;
  std::size_t next_mark_ = 0;  // the first mark not passed in this pass
};
