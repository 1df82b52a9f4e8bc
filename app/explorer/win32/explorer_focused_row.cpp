#include "app/explorer/win32/explorer_focused_row.h"

#include <new>

#include "app/explorer/win32/explorer_session.h"

namespace orvicel::win32 {

bool replaceExplorerRow(HWND explorer, const FocusedRow& focused, const ScanEntry& record) {
  return SendMessageW(explorer, msgReplaceFocusedRow, reinterpret_cast<WPARAM>(&focused),
                      reinterpret_cast<LPARAM>(&record)) == TRUE;
}

std::optional<FocusedRow> ExplorerSession::focusedRow() const {
  const std::optional<std::size_t> row = listPane.focusedRow();
  std::shared_ptr<const Listing> shown = listPane.current();
  // While a listing runs, the path may already name the folder coming in
  // rather than the one whose rows the list still shows.
  if (!row || !shown || *row >= shown->size() || listingRunning()) return std::nullopt;
  return FocusedRow{.listing = std::move(shown),
                    .row = *row,
                    .listedPath = std::u16string(path.text()),
                    .listedFolder = rules.virtualFolderOf(currentFolder.reference),
                    .volumeText = setup.rootName};
}

std::optional<FocusedRow> ExplorerSession::treeFolderRow() const {
  const std::optional<ExplorerTreePane::CaretFolder> caret = treePane.caretFolder();
  if (!caret) return std::nullopt;
  std::optional<ScanEntry> record = caret->folder.folder.record;
  if (!record) {
    const auto known = folderRecords.find(caret->folder.folder.reference);
    if (known == folderRecords.end()) return std::nullopt;
    record = known->second;
  }
  ListingBuilder builder(explored.fileSystem);
  if (!builder.append(*record, caret->folder.name)) return std::nullopt;
  return FocusedRow{.listing = builder.finish(),
                    .row = 0,
                    .listedPath = std::u16string(caret->holderPath.text()),
                    .listedFolder = rules.virtualFolderOf(caret->holderReference),
                    .volumeText = setup.rootName};
}

std::optional<FocusedRow> ExplorerSession::rowFor(ExplorerFeature feature) const {
  if (feature == ExplorerFeature::properties && GetFocus() == treePane.handle()) return treeFolderRow();
  return focusedRow();
}

bool ExplorerSession::replaceFocusedRow(const FocusedRow& focused, const ScanEntry& record) {
  if (listPane.current() != focused.listing || listingRunning()) return false;
  try {
    listPane.show(focused.listing->withRecord(focused.row, record), true);
  } catch (const std::bad_alloc&) {
    warnOutOfMemory();
    return false;
  }
  return true;
}

}  // namespace orvicel::win32
