// Paths as the file system stores them.
#pragma once

#include <span>

namespace orvicel::win32 {

// Rewrites an existing path in place with each component as the file system
// stores it: its letter case, and its long name where the path gave the 8.3
// short one ("c:\progra~1\app" -> "c:\Program Files\App"). The root as given
// and a trailing backslash are kept, a component the system cannot find is
// kept as given, and "/" separators become "\". False, with the buffer
// unchanged, when the buffer holds no terminated text or the longer result
// does not fit.
bool fixPathCase(std::span<char16_t> path);

}  // namespace orvicel::win32
