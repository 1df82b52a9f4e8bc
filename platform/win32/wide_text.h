// UTF-16 text as the wide Win32 API takes it: wchar_t is 16 bits here, so the
// conversion is a reinterpretation, never a re-encoding.
#pragma once

#include <string>
#include <string_view>

#include "platform/system_result.h"

namespace orvicel::platform::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the Win32 API's wchar_t is UTF-16");

inline std::u16string fromWide(std::wstring_view text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

// A NUL-terminated copy for the API. A path holding a NUL fails: the system
// would silently act on the part before it.
SystemResult<std::wstring> widePath(std::u16string_view path);

}  // namespace orvicel::platform::win32
