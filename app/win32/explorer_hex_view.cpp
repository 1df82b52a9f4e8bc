#include "app/win32/explorer_hex_view.h"

#include <memory>
#include <string>
#include <utility>

#include "app/hex_view/entry_bytes.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel::win32 {

void ExplorerHexView::addTo(ExplorerCommandTable& table) {
  table.add(
      ExplorerFeature::hexView,
      [this](HWND explorer, const std::optional<FocusedRow>& row) {
        // The view is titled with the row's name: nothing without a row.
        if (row) show(explorer, *row);
      },
      [this] { return volume_ != nullptr; });
}

void ExplorerHexView::show(HWND explorer, const FocusedRow& focused) {
  if (volume_ == nullptr) return;
  const ScanEntry record = focused.record();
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
                          .name = std::u16string(focused.name()),
                          .folder = (record.attribute & attributeFolder) != 0});
}

}  // namespace orvicel::win32
