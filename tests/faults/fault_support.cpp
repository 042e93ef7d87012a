/*
 * Gives a test a mounted file system with an exact amount of room, and builds the expected bytes
 * to compare with what the program left there. A Tmpfs is mounted in its constructor and detached
 * in its destructor; filling, remounting and measuring act on that mount, so skip_reason() must be
 * checked first. The record helpers go through append_line with one of two layouts, and the
 * checker reuses the out.txt layout to compare a line with its own rewriting.
 */
#include "faults/fault_support.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "records/record_format.h"
#include "records/record_parsers.h"
#include "support/records.h"

namespace fs = std::filesystem;

Tmpfs::Tmpfs(std::size_t bytes) {
  if (::geteuid() != 0) {
    skip_reason_ = "needs root to mount a tmpfs (run as root, as CI does)";
    return;
  }
  std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    skip_reason_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    return;
  }
  // Set only after mount() succeeds, so the destructor detaches nothing this object did not mount.
  mounted_ = true;
}

Tmpfs::~Tmpfs() {
  // Runs before dir_ is destroyed, so the mount is gone from the path by then; MNT_DETACH works
  // even if a file there is still open.
  if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
}

void Tmpfs::fill(std::string_view name, std::size_t leave) const {
  std::string path = (dir_ / name).string();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot make the filler");
  // Whole pages first, then single bytes, until not one more fits.
  const std::string page(4096, 'f');
  off_t size = 0;
  for (std::size_t step : {page.size(), std::size_t{1}}) {
    ssize_t n;
    while ((n = ::write(fd, page.data(), step)) > 0) size += n;
  }
  // With size 122880 and leave 8192 the file is cut to 114688, freeing two 4096-byte pages. A
  // leave above size makes the length negative, so ftruncate fails and this throws.
  if (leave > 0 && ::ftruncate(fd, size - static_cast<off_t>(leave)) != 0) {
    throw std::runtime_error("cannot shorten the filler");
  }
  ::close(fd);
}

void Tmpfs::remount_read_only() const {
  if (::mount(nullptr, dir_.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    throw std::runtime_error(std::string("remount read-only: ") + std::strerror(errno));
  }
}

std::size_t Tmpfs::free_bytes() const {
  struct statvfs st;
  if (::statvfs(dir_.path().c_str(), &st) != 0) throw std::runtime_error("statvfs");
  // f_bavail counts blocks of f_frsize bytes: 2 blocks of 4096 give 8192.
  return static_cast<std::size_t>(st.f_bavail) * st.f_frsize;
}

const std::string kAddPrompts =
    "输入学生的学号：输入学生的姓名：输入学生的C语言成绩：输入添加成绩的时间：";
const std::string kModifyByNumber =
    "输入1表示用学号修改,输入2表示用姓名修改！请选择:\n请输入修改成绩人的学号："
    "请输入修改的成绩：\n请输入修改成绩的时间：\n";
const std::string kAppendFailed = "无法写入 out.txt，记录未保存！\n";
const std::string kSaveFailed = "无法写入 out.dat，修改未保存！\n";

std::string unreadable_line(std::size_t position) {
  return "out.txt 第" + std::to_string(position) + "条记录无法读取，之后的内容已忽略！\n";
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // directory_iterator gives no fixed order; sorting lets tests compare with a literal list.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<student> numbered_records(int n) {
  std::vector<student> records;
  for (int i = 1; i <= n; ++i) {
    // Appended, not "s" + std::to_string(i): g++ 12 warns falsely (-Wrestrict) on that.
    std::string name = "s";
    name += std::to_string(i);
    // Scores repeat every 100 records (7 and 107 both get 7.5), but number, name and time stay
    // distinct. A half is exact in float.
    records.push_back(make_student(i, name, static_cast<float>(i % 100) + 0.5f, i));
  }
  return records;
}

namespace {
std::string lines_of(const std::vector<student>& records, const LineLayout& layout) {
  std::string out;
  for (const student& s : records) append_line(out, layout, s);
  return out;
}
}  // namespace

std::string out_txt_of(const std::vector<student>& records) {
  return lines_of(records, kOutTxtLine);
}
std::string out_dat_of(const std::vector<student>& records) {
  return lines_of(records, kOutDatLine);
}

std::optional<student> well_formed_out_txt_line(std::string_view line) {
  Parsed p = parse_general(line, true);
  if (p.status != ParseStatus::record) return std::nullopt;
  std::string again;
  append_line(again, kOutTxtLine, p.rec);
  // Catches what parsing alone may let pass: "1 a 1 1\n" differs from the padded "1  a     1.0
  // 1\n", so it gives nullopt.
  if (again != line) return std::nullopt;
  // Its name kept, as `line` may not outlive the record.
  return make_student(p.rec.num(), p.rec.name(), p.rec.score(), p.rec.time());
}
