#include "app/explorer/win32/explorer_focused_row.h"

#include <new>

#include "app/explorer/win32/explorer_session.h"

namespace orvicel::win32 {

std::optional<FocusedRow> explorerFocusedRow(HWND explorer) {
  FocusedRow focused;
  if (SendMessageW(explorer, msgDescribeFocusedRow, 0, reinterpret_cast<LPARAM>(&focused)) != TRUE) return std::nullopt;
  return focused;
}

bool replaceExplorerRow(HWND explorer, const FocusedRow& focused, const ScanEntry& record) {
  return SendMessageW(explorer, msgReplaceFocusedRow, reinterpret_cast<WPARAM>(&focused),
                      reinterpret_cast<LPARAM>(&record)) == TRUE;
}

bool ExplorerSession::describeFocusedRow(FocusedRow& focused) const {
  const std::optional<std::size_t> row = listPane.focusedRow();
  std::shared_ptr<const Listing> shown = listPane.current();
  if (!row || !shown || *row >= shown->size() || listingRunning()) return false;
  focused.listing = std::move(shown);
  focused.row = *row;
  focused.listedPath = std::u16string(path.text());
  focused.listedFolder = rules.virtualFolderOf(currentFolder.reference);
  focused.volumeText = setup.rootName;
  return true;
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
