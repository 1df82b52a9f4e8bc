// The folder in which the program keeps its temporary files.
#pragma once

#include <span>
#include <string_view>

namespace orvicel::win32 {

// Makes the program's work folder (config_folders.h) inside the configured
// temporary folder, or inside the program folder when none is configured or
// it cannot be made there, and deletes the files left in it by an earlier
// run. Nothing outside the work folder is ever deleted. Its path, with a
// trailing backslash, goes into out; false, with out empty, when no work
// folder could be made.
bool prepareTemporaryWorkFolder(std::u16string_view configured, std::u16string_view programFolder,
                                std::span<char16_t> out);

}  // namespace orvicel::win32
