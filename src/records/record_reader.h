// Reads the records of out.txt one after another, in large blocks, holding
// no more of the file than the records being read: up to the size the file
// had when opened (see InputFile), in the syntax of record_parse.h. Every
// byte of the file comes in here, into one block: the file's start decides
// its encoding, a byte-order mark is passed over, and a UTF-16 file's bytes
// are read into a buffer of their own and decoded to UTF-8 into the block.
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

#include "platform/platform.h"
#include "records/file_encoding.h"
#include "records/first_pass.h"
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
  // With `noted`, the first pass notes what it reads (FirstPass), so that
  // the later ones read only its book; the other reads spare its cost.
  static std::optional<RecordReader> open(const char* path, bool noted = false);
  // The same over a file opened already.
  static RecordReader over(InputFile file, bool noted = false);

  // The encoding of the file and whether it has a byte-order mark.
  const FileForm& form() const { return form_; }

  // Reads the next records into `out`, up to `max` (at least 1) of them;
  // returns how many, 0 once the file ends or a record cannot be read. The
  // records view their tokens in the reader's block: valid until the next
  // read.
  std::size_t read(student* out, std::size_t max);
  // Reads every record left, keeping none: a check of the whole file, which
  // then has count() records. False when an unreadable record (or a read
  // error) stopped it.
  bool read_through();
  // After read returned 0: whether a record that cannot be read in full
  // (or a read error) stopped it, rather than the end of the file.
  bool unreadable() const { return unreadable_; }
  // And whether that was a read error rather than the file's text.
  bool read_error() const { return read_error_; }
  // And whether that was a noted book's later pass that found other bytes
  // than the first pass (the file was rewritten in place): it gave no
  // record of them.
  bool changed() const { return changed_; }

  // Records read so far.
  std::size_t count() const { return count_; }
  // Starts reading again from the file's start (InputFile::rewind), as if
  // just opened; false, and nothing more read, when the file cannot be
  // read again. In a noted book, the pass reads only the first pass's
  // bytes (changed()).
  bool rewind();
  // In a noted book: whether the file now holds, from its start, the bytes
  // that the first pass read. Reads them again, and then no more records.
  bool reads_the_same();

  // Before the first read of a noted book: the first pass notes where every
  // few hundred records end, so that a later pass that looks for a token
  // (look_for) can pass over the stretches that cannot hold a match
  // without reading their records.
  void keep_marks() { marking_ = first_ && first_->marks().empty(); }
  // Right after rewind: this pass gives no record of a stretch whose text
  // does not hold `token` and, with `by_number`, whose every number is its
  // own text ("%d"), as the records of such a stretch cannot match. Where
  // the file's bytes are not the first pass's, it reads on as the file is
  // now, every record. count() still counts every record.
  void look_for(std::string_view token, bool by_number);

 private:
  RecordReader(InputFile file, bool noted) : file_(std::move(file)) {
    if (noted) first_.emplace();
    noting_ = noted;
  }
  // Moves the unread bytes to the front and reads more; sets eof_ at the
  // end, and failed_ as well after a read error.
  void refill();
  // Reads the start of the file, decides its encoding and passes over its
  // mark.
  void start();
  // InputFile::read into `buf`; in a noted book whole pieces, which the
  // first pass notes and a later one compares before any of it is used
  // (`n` is never less than one). Sets eof_ (and failed_) when it reads
  // nothing.
  std::size_t read_file(char* buf, std::size_t n);
  // The UTF-8 of a UTF-16 file's next bytes, decoded into the `n` bytes at
  // `buf`; 0 at the end of the file or on a read error.
  std::size_t read_utf16(char* buf, std::size_t n);
  // Turns each run of whitespace in the unread bytes into one space: a
  // record spread over a huge run of spaces then still fits in a few bytes.
  void squeeze_space();
  // A later pass's step over the stretches that cannot hold a match.
  void pass_over();
  // Reads every record from here as the file is now.
  void stop_looking() { looking_ = checking_ = false; }

  InputFile file_;
  // A UTF-16 file's decoding, from the code unit after its mark.
  std::optional<Utf16Decoder> utf16_;
  std::string units_;  // its bytes as read, before they are decoded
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
  bool changed_ = false;
  std::size_t count_ = 0;
  FileForm form_;

  // What the first pass of a noted book read, and whether this pass notes
  // it or compares its bytes with it.
  std::optional<FirstPass> first_;
  bool noting_ = false;
  bool checking_ = false;
  std::uint64_t read_ = 0;  // bytes of the file read in this pass

  // Where the text in the block starts, counted in the text of the file
  // from its start: the same in every pass, as long as no whitespace is
  // squeezed.
  std::int64_t origin_ = 0;
  bool squeezed_ = false;  // in this pass
  bool marking_ = false;
  bool looking_ = false;
  bool by_number_ = false;
  std::string token_;
  std::size_t next_mark_ = 0;  // the first mark not passed in this pass
};
