// The settings and temporary folders: how the configuration-folders dialog
// judges what the user typed, and where the program keeps its own temporary
// files. The folders themselves live in the registry (registry.h).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace orvicel {

enum class FolderChoice {
  cleared,        // the edit is empty: the folder is switched off
  notFullPath,    // no drive letter and no "\\server\share\"
  onOpenedDrive,  // on the drive being recovered, which must not be written
  acceptable,     // to be created and tested for writing
};

// openedDrive is the letter of the source explored last in this run, none
// before the first source (or for an image file, which is not a drive).
FolderChoice judgeFolderChoice(std::u16string_view typed, std::optional<char16_t> openedDrive);

// What the dialog shows for the temporary folder when none is configured:
// the system's temporary folder, unless it lies on the opened drive.
std::u16string_view proposedTemporaryFolder(std::u16string_view configured, std::u16string_view systemTemporary,
                                            std::optional<char16_t> openedDrive);

// The name the folder browser proposes inside the chosen folder, selected
// in the edit so that typing replaces it.
inline constexpr std::u16string_view proposedTemporaryName = u"OVTemp\\";

// The program's temporary files never go straight into a folder the user
// names: they go into this sub-folder of it, which start-up empties. Files
// that others keep beside it are never touched.
inline constexpr std::u16string_view temporaryWorkFolderName = u"OrvicelTemp\\";

// base + "\" when missing + temporaryWorkFolderName; false, with the buffer
// empty, when base is empty or the result does not fit.
bool temporaryWorkFolder(std::u16string_view base, std::span<char16_t> out);

}  // namespace orvicel
