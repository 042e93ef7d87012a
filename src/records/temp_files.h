// The temporary files that replacing a file leaves beside it, as both
// platform layers name and find them: "." + the file's name + "." + a
// platform's own suffix.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

inline std::string temp_prefix(const std::filesystem::path& target) {
  // Appended piece by piece: g++ 12 at -O3 warns wrongly about "." + name.
  std::string prefix = ".";
  prefix += target.filename().string();
  prefix += '.';
  return prefix;
}

// Calls `f` with the path of each entry beside `target` named with its
// prefix and a suffix that `ours` accepts. A directory that cannot be
// listed has none.
template <typename Ours, typename F>
void for_each_temp_file(const std::filesystem::path& target, Ours ours, F f) {
  std::filesystem::path dir = target.parent_path();
  std::string prefix = temp_prefix(target);
  std::error_code ec;
  std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.starts_with(prefix) && ours(std::string_view(name).substr(prefix.size()))) {
      f(it->path().string());
    }
  }
}
