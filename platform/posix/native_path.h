#pragma once

#include <string>
#include <string_view>

#include "platform/system_result.h"

namespace orvicel::platform::posix {

// The UTF-8 path that posix calls take. A path holding a NUL fails: the
// system would silently act on the part before it.
SystemResult<std::string> nativePath(std::u16string_view path);

}  // namespace orvicel::platform::posix
