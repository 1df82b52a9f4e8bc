// Paths beyond MAX_PATH: the "\\?\" form, which the wide file API takes up
// to 32,767 characters long, and which is passed to the file system without
// any further parsing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvicel::win32 {

// The path with every "/" turned into "\", the separator the rest of the
// program's path code looks for (the system takes either).
std::u16string withBackslashes(std::u16string_view path);

// "X:\..." or "\\server\share\..." (with either separator): a path that does
// not depend on the current folder.
bool isAbsolutePath(std::u16string_view path);

// The full "\\?\" (or "\\?\UNC\") form of a path; "." and ".." and "/" are
// resolved first, since the system no longer does so for this form. Nothing
// for a path that holds a NUL or cannot be made absolute.
std::optional<std::wstring> longPathForm(std::u16string_view path);

}  // namespace orvicel::win32
