// Asking for a value the way every operation asks: the prompt, then the
// answer; an answer that cannot be used is refused with a line and the same
// prompt comes again. End of input ends the dialogue with a line break, so
// the closing banner starts on a line of its own. A refused number is
// followed by a line that says what is wanted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/token_reader.h"

// nullopt once input is over. `hint` is the line after a refusal.
std::optional<std::int32_t> ask_int(Console& con, std::string_view prompt, std::string_view hint);
std::optional<float> ask_score(Console& con, std::string_view prompt);
// `check`, when given, may refuse a name that the reader took, or change
// it into what is to be kept.
using NameCheck = std::function<NameStatus(std::string& name)>;
std::optional<std::string> ask_name(Console& con, std::string_view prompt,
                                    const NameCheck& check = {});

// Tells that the record at `position` (from 1) of out.txt could not be
// read and that the rest of the file is ignored; unless a read error was
// the cause, also what a record is, so that a header row from a
// spreadsheet explains itself.
void warn_unreadable(Console& con, std::size_t position, bool read_error);
