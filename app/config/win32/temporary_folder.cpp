/*
 * Tries the configured folder, then the program folder, as the base of the work folder, takes the
 * first base where the path can be formed and created, and clears the files in that folder before
 * returning.
 */
#include "app/config/win32/temporary_folder.h"

#include "app/common/win32/folders.h"
#include "app/config/config_folders.h"

namespace orvicel::win32 {

bool prepareTemporaryWorkFolder(std::u16string_view configured, std::u16string_view programFolder,
                                std::span<char16_t> out) {
  for (const std::u16string_view base : {configured, programFolder}) {
    // A base whose path cannot be formed or created is skipped without touching the disk further.
    if (!temporaryWorkFolder(base, out) || !createFolderPath(out.data())) continue;
    deleteFolderFiles(out.data());
    return true;
  }
  if (!out.empty()) out[0] = u'\0';
  return false;
}

}  // namespace orvicel::win32
