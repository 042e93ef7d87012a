// Conversions between a Windows code page and UTF-16 with the Win32
// functions, for the console and the encodings on Windows.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// GBK as Windows numbers it.
constexpr UINT kGbkCodePage = 936;

// `bytes` in `code_page` as UTF-16. Empty on failure: with
// MB_ERR_INVALID_CHARS in `flags`, one byte that does not convert fails all.
std::wstring to_utf16(std::string_view bytes, UINT code_page, DWORD flags = 0);
// `text` in `code_page`; sets `*lossy` when a character has no form there.
std::string from_utf16(std::wstring_view text, UINT code_page, bool* lossy = nullptr);
