/*
 * Hands out the scripted input a chunk at a time, with given_ marking how far it got; dropping the
 * rest moves given_ to the end.
 */
#include "support/fake_console.h"

#include <algorithm>

#include "console/unused_input.h"

bool FakeConsole::fill(std::string& buf) {
  if (given_ == input_.size()) return false;
  std::size_t n = std::min(chunk_, input_.size() - given_);
  buf.append(input_, given_, n);
  given_ += n;
  return true;
}

std::size_t FakeConsole::drop_unused_input() {
  if (!terminal) return 0;
  std::string unused = take_unread() + input_.substr(given_);
  given_ = input_.size();
  return count_unused_lines(unused);
}
