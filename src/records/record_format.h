// The record's line formats: the two files and the three console listings.
// Each appends one line, ending in '\n', to `out`.
#pragma once

#include <string>

#include "records/student.h"

// out.txt: "%d  %-4s  %.1f  %ld\n", the name padded to at least 4 bytes.
void append_out_txt_line(std::string& out, const student& s);
// out.dat: "%d  %s  %.1f  %ld\n".
void append_out_dat_line(std::string& out, const student& s);
// Listing: "\t\t\t%d\t%s\t%.1f\t%ld\n".
void append_listing_line(std::string& out, const student& s);
// Look-up: "%d%s%.1f%ld\n".
void append_lookup_line(std::string& out, const student& s);
// Band report: "\t\t\t%d%s%.1f%ld\n".
void append_band_line(std::string& out, const student& s);
