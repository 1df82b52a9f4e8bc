// Folders the program makes and empties for itself: the output, settings
// and temporary folders. Paths may be longer than MAX_PATH.
#pragma once

#include <windows.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace orvicel::win32 {

// Creates one folder, through the "\\?\" form so that long paths work.
bool createDirectoryLong(std::u16string_view path, SECURITY_ATTRIBUTES* security = nullptr);

// Creates every missing folder of "X:\a\b\c\" (the trailing backslash may be
// left out); true when the whole path is a folder afterwards.
bool createFolderPath(std::u16string_view path);

// Deletes the files directly inside a folder (the program's temporary
// folder at start-up), and nothing else: sub-folders and whatever they hold
// are left, links are deleted as links and never followed, names beginning
// with "." are kept. Only an absolute folder below a root ("X:\a\" or
// "\\server\share\a\") is accepted; an empty or relative path, or a drive or
// share root, does nothing, so a missing or mistyped setting can never empty
// the current folder or a whole drive. Errors are skipped. Returns the
// number of files deleted.
std::size_t deleteFolderFiles(std::u16string_view folder);

// The folder of the program's own file, ending in "\". Returns the whole
// result's length, 0 when the system cannot say.
std::size_t programFolder(std::span<char16_t> out);

// The user's local application data folder (without a trailing "\");
// empty when the system cannot say.
std::u16string localApplicationDataFolder();

}  // namespace orvicel::win32
