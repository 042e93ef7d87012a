// A Windows program that holds a file open the way Excel holds a workbook:
// others may read it, none may write it. `hold_open FILE` opens FILE,
// writes "held" and a line break, and keeps FILE open until its standard
// input ends. Built with the Windows program, for its tests under Wine.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  HANDLE h = CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  std::fputs("held\n", stdout);
  std::fflush(stdout);
  char buf[64];
  while (std::fread(buf, 1, sizeof buf, stdin) > 0) {
  }
  CloseHandle(h);
  return 0;
}
