/*
 * Builds the byte source the hex view reads an entry from, and picks the note that says how far
 * that view was decrypted.
 */
#include "app/hex_view/entry_bytes.h"

#include "app/language/ui_string_table.h"

namespace orvicel {

std::unique_ptr<EntryBytes> entryBytes(const FileSystem& fileSystem, MountedVolume& volume, CarvedFileData& carved,
                                       EntryDecryption* decryption, const ScanEntry& entry,
                                       const std::atomic<bool>* stop) {
  return std::make_unique<EntryBytes>(fileSystem, volume, carved, decryption, entry, stop);
}

// Empty when nothing was decrypted; otherwise the localized text for the view kind, with an empty
// fallback for a value outside the enum.
std::u16string_view decryptionNote(const std::optional<Decryption>& decryption) {
  if (!decryption) return {};
  switch (decryption->view) {
    case DecryptedView::whole: return uiStrings.szHexDecryptedWhole.data();
    case DecryptedView::firstPart: return uiStrings.szHexDecryptedFirstPart.data();
    case DecryptedView::tooLarge: return uiStrings.szHexTooLargeToDecrypt.data();
    case DecryptedView::notDecrypted: return uiStrings.szHexNotDecrypted.data();
  }
  return {};
}

}  // namespace orvicel
