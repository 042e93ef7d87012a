// An answer typed at a terminal, edited as in a shell: keys in, the answer
// and the bytes that draw it out. ← → (Ctrl-B, Ctrl-F) by character, Home
// and End (Ctrl-A, Ctrl-E), Backspace and Delete by character, Ctrl-U
// clears the answer, Enter gives it, Ctrl-D on an empty answer ends input.
// A character is a GBK pair or a UTF-8 sequence, as the terminal speaks,
// drawn at its width (text/char_width.h), so the cursor stays where it looks to
// be, also where the answer wraps. The terminal's own line discipline is
// off meanwhile (platform::enter_key_mode); nothing here touches it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class LineEditor {
 public:
  // Longer answers take no more keys, as a terminal's own line holds no
  // more than about this much.
  static constexpr std::size_t kMaxAnswer = 4095;

  explicit LineEditor(bool utf8) : utf8_(utf8) {}

  // A new answer, typed after `shown` (what stands on the screen's line
  // so far, the prompt, in the terminal's encoding) on a terminal
  // `columns` wide. May draw: when the prompt fills its line.
  void start(std::string_view shown, int columns, std::string& screen);

  enum class Step {
    more,    // the keys ran out before the answer was given
    answer,  // Enter: answer() holds it, with its line break
    end,     // Ctrl-D on an empty answer
  };
  // Takes keys from the front of `keys`, up to and including the one that
  // gives the answer; a key cut by the end of `keys` (part of a character
  // or of an escape sequence) stays there for the bytes to come. Appends
  // what the screen needs to `screen`.
  Step take(std::string& keys, std::string& screen);
  // The run was stopped and went on (Ctrl-Z, fg): the screen has changed
  // under the answer, which is drawn anew after the prompt on a new line.
  void redraw(std::string& screen);

  // The answer given, or what was typed so far when input ends.
  const std::string& answer() const { return line_; }

 private:
  // Bytes of the character at `at` of `text`; 0 when `text` ends inside it.
  std::size_t char_length(std::string_view text, std::size_t at) const;
  // The columns it takes, and the bytes that show it.
  int width_of(std::string_view ch) const;
  std::string_view shown_as(std::string_view ch) const;
  std::size_t previous(std::size_t at) const;

  // The column where the answer starts after `shown`; draws a wrap when
  // the prompt fills its line.
  void place_start(std::string& screen);
  // Draws the answer anew from its start, then puts the cursor where it
  // stands in the answer, or leaves it after the end when `giving`.
  void draw(std::string& screen, bool giving);

  bool utf8_;
  std::string shown_;
  int columns_ = 80;
  int start_col_ = 0;
  std::string line_;
  std::size_t cursor_ = 0;  // a byte of line_ where a character starts, or its end
  int cursor_row_ = 0;      // the screen's row of the cursor, from the answer's first
  bool after_cr_ = false;   // the last key was a CR, whose LF is no second Enter
};
