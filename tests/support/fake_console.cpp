#include "support/fake_console.h"

#include <algorithm>

bool FakeConsole::fill(std::string& buf) {
  if (given_ == input_.size()) return false;
  std::size_t n = std::min(chunk_, input_.size() - given_);
  buf.append(input_, given_, n);
  given_ += n;
  return true;
}
