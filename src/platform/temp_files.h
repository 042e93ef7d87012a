// The temporary files that replacing a file leaves beside it (beside the
// file a link names, for a link), as files_posix.cpp and files_windows.cpp
// name and find them: "." + the
// file's name + ".gradebook-" + six letters or digits, a name no person
// gives a file, so that a user's ".out.dat.backup" is never taken for one
// of ours.
#pragma once

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// The file that `path` names once its symbolic links are followed (a link
// to a shared or USB folder, a link to a link): the one to replace, so that
// the link stays. A link to nothing names where it points, for a file made
// anew there. nullopt for a loop of links or one that cannot be read.
// POSIX's: the Windows library sees no links (files_windows.cpp follows
// them itself).
inline std::optional<std::filesystem::path> linked_file(const std::filesystem::path& path) {
  constexpr int kMostLinks = 40;  // as many as the system follows in an open
  std::filesystem::path at = path;
  for (int links = 0; links < kMostLinks; ++links) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(at, ec))) return at;
    std::filesystem::path to = std::filesystem::read_symlink(at, ec);
    if (ec) return std::nullopt;
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  return std::nullopt;
}

// Letters and digits after the prefix: as many as mkstemp's Xs.
inline constexpr std::size_t kTempSuffixSize = 6;

inline std::string temp_prefix(const std::filesystem::path& target) {
  // Appended piece by piece: g++ 12 at -O3 warns wrongly about "." + name.
  std::string prefix = ".";
  prefix += target.filename().string();
  prefix += ".gradebook-";
  return prefix;
}

// Whether `suffix`, after the prefix, is one that create gives.
inline bool is_temp_suffix(std::string_view suffix) {
  return suffix.size() == kTempSuffixSize && std::all_of(suffix.begin(), suffix.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
         });
}

// Calls `f` with the path of each entry beside `target` named as our
// temporary files are. A directory that cannot be listed has none.
template <typename F>
void for_each_temp_file(const std::filesystem::path& target, F f) {
  std::filesystem::path dir = target.parent_path();
  std::string prefix = temp_prefix(target);
  std::error_code ec;
  std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.starts_with(prefix) && is_temp_suffix(std::string_view(name).substr(prefix.size()))) {
      f(it->path().string());
    }
  }
}
