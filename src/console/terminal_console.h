// The real console: standard input and output, buffered so that a long
// listing goes out in large writes, flushed before every wait for input so
// that each prompt is visible first. Its input is converted to GBK on the
// way in (input_decoder.h), so that the rest of the program reads GBK only;
// its output comes converted already (Console::write). At a terminal that
// it can draw on, each answer is typed into the program's own line editor.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/input_decoder.h"
#include "console/line_editor.h"
#include "text/block_writer.h"

class TerminalConsole : public Console {
 public:
  TerminalConsole();
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void put(std::string_view text) override;
  void put_shown(std::string_view text) override { put_showable(text); }
  void clear_screen() override;
  std::size_t drop_unused_input() override;
  void flush() override;

 protected:
  bool fill(std::string& buf) override;

 private:
  void put_showable(std::string_view text);
  // fill() through the line editor.
  bool fill_edited(std::string& buf);

  // Standard output, where the buffer below goes.
  struct Output {
    void write(std::string_view bytes);
  };
  Output output_;
  BlockWriter out_{output_};  // bytes for the console, converted already
  bool output_is_terminal_;
  bool input_over_ = false;
  InputDecoder from_input_;
  std::string raw_;  // input as read, before conversion
  // At a terminal that it can draw on.
  std::unique_ptr<LineEditor> editor_;
  // From the first answer to the end of the dialogue, so that no key is
  // echoed by the terminal in between (platform::enter_key_mode).
  bool key_mode_ = false;
  std::string keys_;        // read and not yet edited: typed ahead
  std::string line_shown_;  // what stands on the screen's line, after its last break
};
