/*
 * Gives Win32 calls a wchar_t copy of a UTF-16 path, refusing any path that contains a NUL.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace orvicel::platform::win32 {

SystemResult<std::wstring> widePath(std::u16string_view path) {
  if (path.find(u'\0') != std::u16string_view::npos) return SystemStatus{ERROR_INVALID_NAME};
  return std::wstring(reinterpret_cast<const wchar_t*>(path.data()), path.size());
}

}  // namespace orvicel::platform::win32
