// Whether a POSIX terminal understands the clearing sequence, by its type:
// an editor's shell buffer (Emacs's M-x shell) names itself dumb, or names
// nothing, and would show the sequence as garbage.
#pragma once

#include <string_view>

namespace platform {

// `term` is the value of TERM, nullptr when it is unset.
inline bool terminal_can_clear(const char* term) {
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

}  // namespace platform
