#include "app/win32/explorer_hex_view.h"

#include <memory>
#include <string>
#include <utility>

#include "app/hex_view/entry_bytes.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel::win32 {

void ExplorerHexView::explore(MountedVolume* volume, EntryDecryption* decryption) {
  if (volume == nullptr) dialog_.close();
  volume_ = volume;
  decryption_ = decryption;
}

bool ExplorerHexView::offers(ExplorerFeature feature) const {
  if (feature == ExplorerFeature::hexView) return volume_ != nullptr;
  return others_.offers(feature);
}

void ExplorerHexView::run(ExplorerFeature feature, HWND explorer, const std::optional<ScanEntry>& focused) {
  // Without the row where it lies there is no name to title the view with.
  if (feature != ExplorerFeature::hexView) others_.run(feature, explorer, focused);
}

void ExplorerHexView::runOnRow(ExplorerFeature feature, HWND explorer, const std::optional<FocusedRow>& focused) {
  if (feature != ExplorerFeature::hexView) {
    others_.runOnRow(feature, explorer, focused);
    return;
  }
  if (volume_ == nullptr || !focused) return;
  const ScanEntry record = focused->record();
  MountedVolume& volume = *volume_;
  CarvedFileData& carved = carved_;
  EntryDecryption* decryption = decryption_;
  // Opened on the view's reading thread: an encrypted entry is decrypted
  // there, however long the system takes.
  HexOpener open = [&volume, &carved, decryption, record](const std::atomic<bool>& stop) {
    std::unique_ptr<EntryBytes> bytes = entryBytes(fileSystemOf(volume), volume, carved, decryption, record, &stop);
    std::u16string note(decryptionNote(bytes->decryption()));
    return HexOpened{std::move(bytes), std::move(note)};
  };
  dialog_.show(explorer, {.open = std::move(open),
                          .blockBytes = hexBlockBytes(volume.bytesPerCluster),
                          .name = std::u16string(focused->name()),
                          .folder = (record.attribute & attributeFolder) != 0});
}

}  // namespace orvicel::win32
