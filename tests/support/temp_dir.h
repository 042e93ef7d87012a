// A fresh directory per test, removed afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Keeps one path and joins file names to it; copying is deleted, so one object answers for the
// directory.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // An absolute `name` replaces path_ whole, as std::filesystem joins paths.
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  void write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;

 private:
  std::filesystem::path path_;
};
