// Another Windows program holding a file, as Excel holds the workbook it
// shows, or as a live run holds its temporary file. Built with MinGW for the
// tests under Wine:
//   hold_file.exe NAME          opens NAME for reading, without leave to delete it
//   hold_file.exe NAME --lock   and locks the byte that the grade book's runs lock
//   hold_file.exe NAME --deny-write   and lets no one write it meanwhile
//   hold_file.exe NAME --delete   opens NAME for deleting, sharing all, as an
//                                 editor's save by MoveFileEx or ReplaceFileW
//                                 opens the file it replaces
// Says "held" on standard output once it holds the file, and lets it go
// when its standard input ends.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  bool deny_write = argc > 2 && std::wcscmp(argv[2], L"--deny-write") == 0;
  bool for_delete = argc > 2 && std::wcscmp(argv[2], L"--delete") == 0;
  HANDLE h = CreateFileW(argv[1], for_delete ? DELETE : GENERIC_READ,
                         for_delete ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                                    : FILE_SHARE_READ | (deny_write ? 0 : FILE_SHARE_WRITE),
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  if (argc > 2 && std::wcscmp(argv[2], L"--lock") == 0) {
    // The byte far past any data that the grade book locks (files_windows.cpp).
    OVERLAPPED at{};
    at.OffsetHigh = 0x7fffffff;
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return 1;
  }
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD n = 0;
  WriteFile(out, "held\n", 5, &n, nullptr);
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  char buf[64];
  while (ReadFile(in, buf, sizeof buf, &n, nullptr) && n > 0) {
  }
  CloseHandle(h);
  return 0;
}
