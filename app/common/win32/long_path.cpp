/*
 * Turns "/" into "\", tests for absolute paths, and builds the "\\?\" form of a path through
 * GetFullPathNameW.
 */
#include "app/common/win32/long_path.h"

#include <windows.h>

#include <algorithm>

#include "app/common/win32/wide_chars.h"

namespace orvicel::win32 {

std::u16string withBackslashes(std::u16string_view path) {
  std::u16string result(path);
  std::replace(result.begin(), result.end(), u'/', u'\\');
  return result;
}

bool isAbsolutePath(std::u16string_view path) {
  // Only the first three characters are checked: "c:/x" becomes "c:\" and counts, and "\\srv"
  // counts by its leading pair.
  const std::u16string normal = withBackslashes(path.substr(0, 3));
  return (normal.size() == 3 && normal[1] == u':' && normal[2] == u'\\') || normal.starts_with(u"\\\\");
}

std::optional<std::wstring> longPathForm(std::u16string_view path) {
  // An embedded NUL would cut short the c_str passed to the system, so it is refused.
  if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return std::nullopt;
  const std::wstring given(asWide(path.data()), path.size());
  // Already in this form, or a device path, which it cannot express.
  if (given.starts_with(LR"(\\?\)") || given.starts_with(LR"(\\.\)")) return given;

  std::wstring full(given.size() + MAX_PATH, L'\0');
  for (;;) {
    // When the buffer is too small, the call returns the size needed and the loop retries with
    // that size; when it fits, the returned length leaves out the terminator.
    const DWORD length = GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return std::nullopt;
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length);  // the size needed, terminator included
  }
  // "\\srv\sh\x" becomes "\\?\UNC\srv\sh\x", and "C:\a\..\b" becomes "\\?\C:\b".
  if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + full.substr(2);
  return LR"(\\?\)" + full;
}

}  // namespace orvicel::win32
