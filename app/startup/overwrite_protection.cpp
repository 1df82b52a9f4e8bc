/*
 * Decides whether the settings and temporary folders lie on the drive letter being explored. It
 * compares each folder's leading "X:" with the explored row's letter, ignoring case.
 */
#include "app/startup/overwrite_protection.h"

namespace orvicel {

namespace {

char16_t upperLetter(char16_t letter) {
  // Only ASCII a to z are raised; anything else passes through unchanged.
  return letter >= u'a' && letter <= u'z' ? static_cast<char16_t>(letter - u'a' + u'A') : letter;
}

bool onDrive(std::u16string_view folder, char16_t letter) {
  return folder.size() >= 2 && folder[1] == u':' && upperLetter(folder[0]) == letter;
}

}  // namespace

FoldersOnExploredDrive foldersOnExploredDrive(const VolumeRecord* explored, std::u16string_view settingsFolder,
                                              std::u16string_view temporaryFolder) {
  if (explored == nullptr || !explored->imagePath.get().empty()) return {};
  // Widening through unsigned char keeps a char above 127 from sign-extending. For example 'e'
  // becomes u'E', and a letter outside A to Z after raising puts neither folder on the drive.
  const auto letter = upperLetter(static_cast<char16_t>(static_cast<unsigned char>(explored->driveLetter)));
  if (letter < u'A' || letter > u'Z') return {};
  return {onDrive(settingsFolder, letter), onDrive(temporaryFolder, letter)};
}

}  // namespace orvicel
