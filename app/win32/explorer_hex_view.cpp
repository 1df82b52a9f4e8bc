#include "app/win32/explorer_hex_view.h"

#include "app/hex_view/entry_bytes.h"
#include "filesystems/readers/file_system_readers.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel::win32 {

void ExplorerHexView::explore(MountedVolume* volume) {
  if (volume == nullptr) dialog_.close();
  volume_ = volume;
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
  const ScanEntry& record = focused->record();
  dialog_.show(explorer, {.bytes = entryBytes(fileSystemOf(*volume_), *volume_, carved_, record),
                          .blockBytes = hexBlockBytes(volume_->bytesPerCluster),
                          .name = std::u16string(focused->name()),
                          .folder = (record.attribute & attributeFolder) != 0});
}

}  // namespace orvicel::win32
