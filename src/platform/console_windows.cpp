// The console on Windows: the standard handles through Win32 rather than the
// C runtime, a line break written as CR LF, and "cls" run through the
// command processor for clearing. Each handle is looked at on its own: a
// console is spoken to in UTF-16 (WriteConsoleW, ReadConsoleW), whatever
// its code page, so that Chinese shows and is typed right at an English or
// European console too, and the console's byte functions, which garble UTF-8
// on many Windows versions, are never used. A redirected handle carries
// bytes: UTF-8 when the console's output code page is 65001, GBK for any
// other (936, or 0 when there is no console). Input is raw bytes; a Ctrl-Z
// in it ends it, as in the C runtime's text mode, once the console has
// decoded it (ctrl_z_ends_input).
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/text_mode_windows.h"
#include "text/line_breaks.h"
#include "text/utf8.h"

namespace platform {

namespace {

HANDLE input = INVALID_HANDLE_VALUE;
HANDLE output = INVALID_HANDLE_VALUE;
bool input_console = false;
bool output_console = false;
Charset bytes_charset = Charset::gbk;  // of a redirected handle
bool input_over = false;
std::string pending;         // converted console input not yet handed out
std::wstring cut_surrogate;  // the first half of a pair cut by a console read

// Characters per console read or write: well within what every console takes.
constexpr DWORD kConsoleChunk = 8192;

bool is_console(HANDLE h) {
  // Only a console has a mode; a file, a pipe or NUL has none.
  DWORD mode = 0;
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

// Reads typed text from the console as UTF-8 into `pending`; false at its end.
bool read_console() {
  std::wstring text = std::move(cut_surrogate);
  cut_surrogate.clear();
  std::size_t old = text.size();
  text.resize(old + kConsoleChunk);
  DWORD got = 0;
  if (!ReadConsoleW(input, text.data() + old, kConsoleChunk, &got, nullptr) || got == 0) {
    return false;
  }
  text.resize(old + got);
  if (text.back() >= 0xD800 && text.back() <= 0xDBFF) {
    cut_surrogate = text.back();
    text.pop_back();
  }
  pending += utf16_to_utf8(std::u16string(text.begin(), text.end()));
  return true;
}

std::size_t read_bytes(char* buf, std::size_t n) {
  if (input_console) {
    while (pending.empty()) {
      if (!read_console()) return 0;
    }
    std::size_t k = std::min(n, pending.size());
    std::copy_n(pending.begin(), k, buf);
    pending.erase(0, k);
    return k;
  }
  constexpr std::size_t kMaxChunk = 1 << 30;  // ReadFile takes a DWORD count
  DWORD got = 0;
  if (!ReadFile(input, buf, static_cast<DWORD>(std::min(n, kMaxChunk)), &got, nullptr)) return 0;
  return got;
}

bool write_console(std::string_view utf8) {
  std::u16string wide = utf8_to_utf16(utf8);
  std::wstring text(wide.begin(), wide.end());
  std::wstring_view rest = text;
  while (!rest.empty()) {
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(rest.size(), kConsoleChunk));
    // Never split a surrogate pair between two writes.
    if (want < rest.size() && rest[want - 1] >= 0xD800 && rest[want - 1] <= 0xDBFF) --want;
    DWORD n = 0;
    if (!WriteConsoleW(output, rest.data(), want, &n, nullptr) || n == 0) return false;
    rest.remove_prefix(n);
  }
  return true;
}

}  // namespace

void start_console() {
  input = GetStdHandle(STD_INPUT_HANDLE);
  output = GetStdHandle(STD_OUTPUT_HANDLE);
  input_console = is_console(input);
  output_console = is_console(output);
  bytes_charset = GetConsoleOutputCP() == CP_UTF8 ? Charset::utf8 : Charset::gbk;
}

unsigned long console_processes() {
  // Room for two is enough to tell one from more; the count is the total.
  DWORD ids[2];
  return GetConsoleProcessList(ids, 2);
}

System system() { return System::windows; }

std::string_view help_switch() { return "/?"; }

Charset output_charset() { return output_console ? Charset::utf8 : bytes_charset; }
Charset input_charset() { return input_console ? Charset::utf8 : bytes_charset; }

bool output_is_terminal() { return output_console; }

void clear_terminal() {
  // The screen is only a nicety: a missing command processor changes nothing else.
  [[maybe_unused]] int status = std::system("cls");
}

bool input_is_terminal() { return input_console; }

void drop_waiting_input(std::string& into) {
  into += pending;
  pending.clear();
  cut_surrogate.clear();
  // The keys typed ahead that no read has taken yet, Enter as a line break;
  // looked at without waiting, then flushed with the rest.
  DWORD count = 0;
  if (GetNumberOfConsoleInputEvents(input, &count) && count > 0) {
    std::vector<INPUT_RECORD> events(count);
    DWORD got = 0;
    if (PeekConsoleInputW(input, events.data(), count, &got)) {
      std::u16string typed;
      for (DWORD i = 0; i < got; ++i) {
        const INPUT_RECORD& e = events[i];
        if (e.EventType != KEY_EVENT || !e.Event.KeyEvent.bKeyDown) continue;
        wchar_t c = e.Event.KeyEvent.uChar.UnicodeChar;
        if (c != 0) typed += c == L'\r' ? u'\n' : static_cast<char16_t>(c);
      }
      into += utf16_to_utf8(typed);
    }
  }
  FlushConsoleInputBuffer(input);
}

std::size_t read_input(char* buf, std::size_t n) {
  if (input_over) return 0;
  std::size_t got = read_bytes(buf, n);
  if (got == 0) input_over = true;
  return got;
}

bool ctrl_z_ends_input() { return true; }

// The console's own line editing gives the arrow keys already.
bool terminal_can_edit() { return false; }
int terminal_columns() { return 80; }
bool enter_key_mode() { return false; }
void leave_key_mode() {}
Keys read_keys(char* buf, std::size_t n) { return {read_input(buf, n), false}; }

bool write_output(std::string_view bytes) {
  std::string text = with_line_break(bytes, "\r\n");
  return output_console ? write_console(text) : write_all(output, text);
}

}  // namespace platform
