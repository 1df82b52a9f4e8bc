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
