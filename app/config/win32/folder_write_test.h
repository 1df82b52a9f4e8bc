// Whether the program may create files in a folder the user chose.
#pragma once

#include <string_view>

namespace orvicel::win32 {

// Creates a file of a name nobody uses (create-new, so that an existing
// file is never opened, let alone emptied) and deletes it again. The folder
// ends with a backslash.
bool folderAcceptsNewFiles(std::u16string_view folder);

}  // namespace orvicel::win32
