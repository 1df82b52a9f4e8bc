/*
 * Turns a UTF-16 path into the UTF-8 posix calls take, giving EINVAL when a NUL would cut it
 * short.
 */
#include "platform/posix/native_path.h"

#include <cerrno>

#include "platform/utf.h"

namespace orvicel::platform::posix {

SystemResult<std::string> nativePath(std::u16string_view path) {
  if (path.find(u'\0') != std::u16string_view::npos) return SystemStatus{EINVAL};
  return utf16ToUtf8(path);
}

}  // namespace orvicel::platform::posix
