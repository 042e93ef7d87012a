// What the fuzz targets share: a check that turns a broken invariant into
// a finding, and a private directory for the files a target touches.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "records/file_encoding.h"

// A broken invariant is a crash, which libFuzzer reports with its input.
#define FUZZ_CHECK(cond)                                                                \
  do {                                                                                  \
    if (!(cond)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                     \
    }                                                                                   \
  } while (0)

// Makes a fresh temporary directory the current one (on a RAM disk where
// there is one, so that fsync costs nothing), once per process; it is
// removed when the process ends.
void enter_private_dir();
// Names of the entries of the current directory, sorted.
std::vector<std::string> current_entries();
// Removes every entry of the current directory.
void empty_current_dir();
// Writes a whole file in the current directory.
void write_file(const char* name, const std::string& bytes);
// A whole file of the current directory, or nothing when it is missing.
bool read_file(const char* name, std::string& bytes);
// The text of a file of `form` after its byte-order mark, as the readers
// take it: a UTF-16 file's decoded to UTF-8 at once, others as they are.
std::string file_text(std::string_view file, const FileForm& form);
