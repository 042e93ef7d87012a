/*
 * Keeps the files a fuzz target touches in one private directory, and turns a stored grade book
 * back into text. The file helpers take names relative to the current directory, so the private
 * one must be entered first: emptying deletes whatever the current directory holds. The path kept
 * here marks that entry as done and tells the exit handler what to remove.
 */
#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "text/utf16_text.h"

namespace fs = std::filesystem;

namespace {

fs::path private_dir;

void remove_private_dir() {
  std::error_code ec;
  // Leaves the directory before deleting it; the error code keeps a failure from throwing during
  // exit.
  fs::current_path("/", ec);
  fs::remove_all(private_dir, ec);
}

}  // namespace

void enter_private_dir() {
  if (!private_dir.empty()) return;
  fs::path base = fs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0
                      ? fs::path("/dev/shm")
                      : fs::temp_directory_path();
  std::string tmpl = (base / "gradebook-fuzz-XXXXXX").string();
  // Replaces the X's in place, so tmpl holds the real path only from here on.
  FUZZ_CHECK(mkdtemp(tmpl.data()) != nullptr);
  private_dir = tmpl;
  fs::current_path(private_dir);
  std::atexit(remove_private_dir);
}

std::vector<std::string> current_entries() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void empty_current_dir() {
  // The names are gathered first, so nothing is deleted while the directory is being iterated.
  for (const std::string& name : current_entries()) fs::remove_all(name);
}

void write_file(const char* name, const std::string& bytes) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  FUZZ_CHECK(f.good());
}

bool read_file(const char* name, std::string& bytes) {
  std::ifstream f(name, std::ios::binary);
  // A missing file leaves bytes as the caller had it.
  if (!f) return false;
  bytes.assign(std::istreambuf_iterator<char>(f), {});
  return true;
}

std::string file_text(std::string_view file, const FileForm& form) {
  // The minimum keeps a file shorter than its mark from being cut past its end.
  file.remove_prefix(std::min(file.size(), file_mark(form).size()));
  if (form.encoding != FileEncoding::utf16) return std::string(file);
  Utf16Decoder decoder(form.big_endian);
  std::string text(Utf16Decoder::room(file.size()), '\0');
  // Cuts the buffer to what was written, the returned end less the start.
  text.resize(static_cast<std::size_t>(decoder.decode(file, true, text.data()) - text.data()));
  return text;
}
