// The program's UTF-16 text as the wide Win32 API takes it: wchar_t is 16
// bits on Windows, so passing text across is a reinterpretation, never a
// conversion.
#pragma once

#include <string_view>

namespace orvicel::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the Win32 API's wchar_t is UTF-16");

inline wchar_t* asWide(char16_t* text) { return reinterpret_cast<wchar_t*>(text); }
inline const wchar_t* asWide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

// A terminated wide text returned by the system.
inline std::u16string_view asUtf16(const wchar_t* text) {
  return std::u16string_view(reinterpret_cast<const char16_t*>(text));
}

}  // namespace orvicel::win32
